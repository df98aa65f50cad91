/*
 * Puts the game on SDL2: a window, a renderer, textures, the clock and the event queue, with sound
 * and player input handed to two helper objects. Construction starts SDL and settles the launch
 * frame size; the window and renderer are made by open(), which loading, rendering, reading back
 * and polling call first. Textures sit in one table whose index is the id given out, and drawing
 * passes that table to the batch renderer. render() remembers its list and view, which window
 * redraws and screenshots draw again. pollEvents() returns false once the loop should stop, and
 * waitForNextFrame() spaces the frames.
 */
#include "engine/backend/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>

#include "engine/assets/image_header.h"
#include "engine/backend/input_tap.h"
#include "engine/backend/sdl/decoding_watch.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/backend/sdl/sdl_batch_renderer.h"
#include "engine/backend/sdl/sdl_input.h"
#include "engine/runtime/application.h"
#include "engine/runtime/device.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"
#include "engine/runtime/log.h"
#include "engine/scene/draw_list.h"

namespace engine {

namespace {

constexpr const char* kTag = "sdl";
// The full set asked for at start. The destructor uses it as a mask too, so a subsystem added here
// is also shut down there.
constexpr uint32_t kSubsystems =
    SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// Decodes a PNG file, its header checked on the same open file before the
// decoder sees it (so the size checked is the size decoded); null with a
// message naming the file.
SDL_Surface* decodePng(const std::string& path) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) {
    logPrint(LogPriority::WARN, kTag, "cannot read image %s: %s", path.c_str(), SDL_GetError());
    return nullptr;
  }
  unsigned char bytes[ImageHeader::kBytes];
  // A file shorter than the header gives a smaller count, which goes to parse() along with the
  // bytes.
  const size_t got = SDL_RWread(file, bytes, 1, sizeof bytes);
  ImageHeader header;
  std::string error;
  if (!ImageHeader::parse(bytes, got, path, header, error) ||
      SDL_RWseek(file, 0, RW_SEEK_SET) != 0) {
    // Closed by hand on this path only: past this point IMG_LoadTyped_RW owns the file and closes
    // it, whether or not decoding works.
    SDL_RWclose(file);
    // An empty error is taken to mean the header passed and the rewind failed, so a general
    // message is used instead.
    logMessage(LogPriority::WARN, kTag, error.empty() ? path + ": cannot read image" : error);
    return nullptr;
  }
  // Typed, so no other format's decoder is tried on it; closes the file.
  SDL_Surface* surface = IMG_LoadTyped_RW(file, 1, "PNG");
  if (!surface) {
    logPrint(LogPriority::WARN, kTag, "cannot read image %s: %s", path.c_str(), IMG_GetError());
  }
  return surface;
}

}  // namespace

// Works on its own copy of the options, so forcing software rendering for offscreen runs does not
// reach the caller's.
SdlBackend::SdlBackend(const Options& options) : options_(options), frameSize_(options.frameSize) {
  if (options_.offscreen) {
    // Must be chosen before SDL starts its video subsystem.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    options_.softwareRenderer = true;
    // The window's surface stays plain memory: otherwise SDL backs it with
    // an OpenGL texture and loads the system's GL driver just to show a
    // window nobody sees (and that driver leaks when it is unloaded).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    // Sensors and gamepads are optional; video is not.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      logPrint(LogPriority::ERROR, kTag, "cannot start SDL video: %s", SDL_GetError());
      openFailed_ = true;
    }
  }
  // Kept apart from openFailed_, which open() also sets when a window or renderer cannot be made.
  // The destructor needs to know whether SDL itself started, whatever happened later.
  videoReady_ = !openFailed_;
  timeOrigin_ = static_cast<double>(SDL_GetPerformanceCounter()) /
                static_cast<double>(SDL_GetPerformanceFrequency());
  // One dimension at zero or below is enough to replace both with the size of display 0; 1366 by
  // 768 stands in when that cannot be read.
  if (videoReady_ && (frameSize_.width <= 0 || frameSize_.height <= 0)) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      frameSize_ = Size(static_cast<float>(mode.w), static_cast<float>(mode.h));
    } else {
      frameSize_ = Size(1366, 768);
    }
  }
  // Made even when video failed, because getAudio(), setInputTap() and setAccelerometerEnabled()
  // use these pointers without a check.
  input_ = std::make_unique<SdlInput>();
  audio_ = std::make_unique<SdlAudio>(options_.audio);
}

// The order matters: the Director lets go first, then the batch renderer, which was given the
// renderer, then textures before the renderer that made them, the renderer before its window, and
// SDL last.
SdlBackend::~SdlBackend() {
  // Another backend may have been installed since; that one is left in place.
  if (Director::getInstance()->getBackend() == this) Director::getInstance()->setBackend(nullptr);
  audio_.reset();
  input_.reset();
  batch_.reset();
  for (SDL_Texture* texture : textures_) {
    if (texture) SDL_DestroyTexture(texture);
  }
  textures_.clear();
  for (SDL_GameController*& pad : gamepads_) {
    if (pad) SDL_GameControllerClose(pad);
    pad = nullptr;
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoReady_) {
    IMG_Quit();
    // SDL_WasInit narrows the mask to what is running, so a start that fell back to video and
    // events does not quit sensors or gamepads it lacks.
    SDL_QuitSubSystem(SDL_WasInit(kSubsystems));
  }
}

void SdlBackend::install() {
  Director::getInstance()->setBackend(this);
}

// Safe to call repeatedly: an open renderer returns true at once, and one failure is final.
// Setting openFailed_ up front lets each early return below leave it set, so later frames do not
// retry and log again.
bool SdlBackend::open() {
  if (renderer_) return true;
  if (openFailed_) return false;
  openFailed_ = true;  // until it succeeds

  // The context formats the game asked for, where the renderer uses OpenGL.
  const GLContextAttrs attrs = GLView::getGLContextAttrs();
  // SDL reads these attributes when it creates a window, so they have to be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
  // SDL takes this hint into account when a texture is created, so it must come before the first
  // one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

  uint32_t flags = SDL_WINDOW_RESIZABLE;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(frameSize_.width),
                             static_cast<int>(frameSize_.height), flags);
  if (!window_) {
    logPrint(LogPriority::ERROR, kTag, "cannot open a window: %s", SDL_GetError());
    return false;
  }
  if (!options_.softwareRenderer) {
    uint32_t rendererFlags = SDL_RENDERER_ACCELERATED;
    if (options_.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
    if (!renderer_) {
      logPrint(LogPriority::INFO, kTag, "no accelerated renderer (%s): drawing in software",
               SDL_GetError());
    }
  }
  // Reached with no renderer either because software was asked for or because the accelerated
  // attempt failed.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    logPrint(LogPriority::ERROR, kTag, "cannot create a renderer: %s", SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    rendererName_ = info.name ? info.name : "";
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Only a real display's vsync paces frames; the software renderer's
    // present returns at once.
    vsync_ = !software_ && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  SDL_DisplayMode mode;
  // SDL reports a rate of 0 when it is unknown; the interval then stays 0 and waitForNextFrame()
  // uses its timer. A 60 Hz display gives 1 / 60, about 0.0167 s.
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
    refreshInterval_ = 1.0 / mode.refresh_rate;
  }
  IMG_Init(IMG_INIT_PNG);
  batch_ = std::make_unique<SdlBatchRenderer>(renderer_);
  // setLeaveOutUnseen() may have been called before the batch renderer existed, so the stored
  // choice is applied here.
  batch_->setLeaveOutUnseen(leaveOutUnseen_);
  openFailed_ = false;
  updateLetterbox();
  logPrint(LogPriority::INFO, kTag, "window %dx%d, renderer %s%s",
           static_cast<int>(frameSize_.width), static_cast<int>(frameSize_.height),
           rendererName_.c_str(), vsync_ ? " (vsync)" : "");
  return true;
}

void SdlBackend::setWindowTitle(const std::string& title) {
  // Kept as well as applied, so a title set before open() is the one the window is created with.
  options_.title = title;
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

// --- Textures.

bool SdlBackend::loadTexture(const std::string& fullPath, uint32_t& id, int& width, int& height) {
  // A texture belongs to a renderer, so the first picture loaded may be what opens the window.
  if (!open()) return false;
  if (decodingWatch_) decodingWatch_->decodingBegins();
  const bool made = makeTexture(fullPath, id, width, height);
  if (decodingWatch_) decodingWatch_->decodingEnds();
  return made;
}

// Needs an open renderer. On failure the id is left untouched, though width and height may already
// have been written.
bool SdlBackend::makeTexture(const std::string& fullPath, uint32_t& id, int& width, int& height) {
  SDL_Surface* surface = decodePng(fullPath);
  if (!surface) return false;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  width = surface->w;
  height = surface->h;
  SDL_FreeSurface(surface);
  if (!texture) {
    logPrint(LogPriority::WARN, kTag, "cannot make a texture of %s: %s", fullPath.c_str(),
             SDL_GetError());
    return false;
  }
  if (textures_.empty()) textures_.push_back(nullptr);  // id 0 is no texture
  // The first texture finds an empty table, slot 0 is filled with null, and it gets id 1; the next
  // gets 2. Released slots are not reused, so an old id cannot come to name a newer picture.
  id = static_cast<uint32_t>(textures_.size());
  textures_.push_back(texture);
  return true;
}

void SdlBackend::releaseTexture(uint32_t id) {
  // Id 0, an id beyond the table and one already released are all ignored.
  if (id == 0 || id >= textures_.size() || !textures_[id]) return;
  SDL_DestroyTexture(textures_[id]);
  textures_[id] = nullptr;
}

// --- Drawing.

void SdlBackend::updateLetterbox() {
  // Fits the launch frame twice, since window coordinates and output pixels can differ in scale:
  // input is mapped with the first box and drawing with the second. Must run again whenever the
  // window changes size.
  if (!window_) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  windowBox_.fit(frameSize_, Size(static_cast<float>(w), static_cast<float>(h)));
  input_->setLetterbox(windowBox_, Size(static_cast<float>(w), static_cast<float>(h)));
  int ow = w, oh = h;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  outputBox_.fit(frameSize_, Size(static_cast<float>(ow), static_cast<float>(oh)));
}

void SdlBackend::drawFrame(const DrawList& list, const View& view) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (outputBox_.hasBorder()) {
    // What the no-border policy lets overflow stays out of the border.
    const Size& frame = outputBox_.getFrame();
    // Rounded to whole pixels: a 1366 by 768 frame at scale 1.25 is 1707.5 by 960 and clips to
    // 1708 by 960.
    const SDL_Rect clip{static_cast<int>(std::lround(outputBox_.getOffsetX())),
                        static_cast<int>(std::lround(outputBox_.getOffsetY())),
                        static_cast<int>(std::lround(frame.width * outputBox_.getScale())),
                        static_cast<int>(std::lround(frame.height * outputBox_.getScale()))};
    SDL_RenderSetClipRect(renderer_, &clip);
  }
  batch_->draw(list, view, outputBox_, textures_);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlBackend::render(const DrawList& list, const View& view) {
  if (!open()) return;
  // Only the address is kept, while the view is copied. The caller's list must stay alive for as
  // long as a redraw or screenshot may follow.
  lastList_ = &list;
  lastView_ = view;
  drawFrame(list, view);
  SDL_RenderPresent(renderer_);
  // Redraws made by window events come through here too, so they count towards the frame limit.
  ++framesRendered_;
}

void SdlBackend::setLeaveOutUnseen(bool leaveOut) {
  leaveOutUnseen_ = leaveOut;
  if (batch_) batch_->setLeaveOutUnseen(leaveOut);
}

size_t SdlBackend::lastDrawCalls() const {
  return batch_ ? batch_->lastDrawCalls() : 0;
}

bool SdlBackend::readPixels(std::vector<Color4B>& pixels, int& width, int& height) {
  if (!open() || !lastList_) return false;
  // Drawn again because SDL does not promise the back buffer's contents after a present. This
  // drawing is neither presented nor counted as a frame.
  drawFrame(*lastList_, lastView_);
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
  // Sized by the output, borders included, not by the launch frame. An output of 1366 by 768 takes
  // 1,049,088 pixels in rows of 5,464 bytes.
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // RGBA32 is the byte order r, g, b, a whatever the machine's endianness,
  // which is Color4B's layout.
  static_assert(sizeof(Color4B) == 4);
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                              width * 4) == 0;
}

bool SdlBackend::saveScreenshot(const std::string& path) {
  std::vector<Color4B> pixels;
  int w = 0, h = 0;
  if (!readPixels(pixels, w, h)) {
    logPrint(LogPriority::ERROR, kTag, "screenshot %s: nothing drawn yet (%s)", path.c_str(),
             SDL_GetError());
    return false;
  }
  // The surface borrows the vector's memory without copying it, so pixels must outlive it; freeing
  // the surface leaves the vector alone.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  const bool ok = surface && IMG_SavePNG(surface, path.c_str()) == 0;
  if (surface) SDL_FreeSurface(surface);
  if (ok) {
    logPrint(LogPriority::INFO, kTag, "screenshot saved to %s", path.c_str());
  } else {
    logPrint(LogPriority::ERROR, kTag, "cannot save screenshot %s: %s", path.c_str(),
             IMG_GetError());
  }
  return ok;
}

// --- Audio, clock, sensors.

Audio& SdlBackend::getAudio() {
  return *audio_;
}

double SdlBackend::getTime() {
  // Seconds since construction. Both counts become double before the division, which keeps the
  // fraction.
  return static_cast<double>(SDL_GetPerformanceCounter()) /
             static_cast<double>(SDL_GetPerformanceFrequency()) -
         timeOrigin_;
}

void SdlBackend::setAccelerometerEnabled(bool enabled) {
  input_->setSensorEnabled(enabled);
}

// --- Events and pacing.

bool SdlBackend::pollEvents() {
  if (!open()) return false;
  const double now = getTime();
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
  // Comes after the queue is drained, so it sees this turn's events; skipped while live input is
  // off.
  if (!quit_ && liveInput_) input_->update(now);
  if (options_.frameLimit > 0 && framesRendered_ >= options_.frameLimit) quit_ = true;
  if (Director::getInstance()->isEnded()) quit_ = true;
  // The picture is saved before false is returned, while the renderer still exists, and the flag
  // keeps further polls from saving it again.
  if (quit_ && !exitScreenshotDone_) {
    exitScreenshotDone_ = true;
    if (!options_.screenshotPath.empty()) saveScreenshot(options_.screenshotPath);
  }
  return !quit_;
}

void SdlBackend::setInputTap(InputTap* tap) {
  tap_ = tap;
  // The input object gets the tap for what it delivers; the copy kept here reports background and
  // foreground changes.
  input_->setTap(tap);
}

bool SdlBackend::handleEvent(const SDL_Event& event) {
  // Live input has first claim on an event; what it declines, or everything when it is off, goes
  // on to the window's own keys and events.
  if (liveInput_ && input_->handleEvent(event, getTime())) return true;
  switch (event.type) {
    case SDL_QUIT:
      quit();
      return true;
    case SDL_KEYDOWN:
      // Without this, holding F11 would keep switching full screen and holding F12 would keep
      // saving pictures.
      if (event.key.repeat) return true;
      if (event.key.keysym.sym == SDLK_ESCAPE) {
        quit();
      } else if (event.key.keysym.sym == SDLK_F12) {
        ++screenshotsTaken_;
        saveScreenshot("tellarune-screenshot-" + std::to_string(screenshotsTaken_) + ".png");
      } else if (event.key.keysym.sym == SDLK_F11) {
        toggleFullscreen();
      }
      return true;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      // Takes the first free slot; with all four in use a further pad is not opened. Here "which"
      // is a device index, while in the removal event it is an instance id, hence the different
      // lookup there.
      for (SDL_GameController*& pad : gamepads_) {
        if (!pad) {
          pad = SDL_GameControllerOpen(event.cdevice.which);
          break;
        }
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (SDL_GameController*& pad : gamepads_) {
        if (pad &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event.cdevice.which) {
          SDL_GameControllerClose(pad);
          pad = nullptr;
        }
      }
      return true;
    default:
      return false;
  }
}

void SdlBackend::handleWindowEvent(const SDL_Event& event) {
  Application* app = Application::getInstance();
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      updateLetterbox();
      // Drawn here only when the Director is not animating, since no regular frame would then
      // refresh the resized window.
      if (lastList_ && !Director::getInstance()->isAnimating()) render(*lastList_, lastView_);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // The frame loop is stopped in the background: show the last frame.
      if (lastList_ && !Director::getInstance()->isAnimating()) render(*lastList_, lastView_);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!liveInput_) break;
      input_->cancelAll();
      // Minimising can bring both events; this check lets the application and the tap hear of the
      // change once.
      if (app && !app->isInBackground()) {
        app->enterBackground();
        if (tap_) tap_->lifecycle(true);
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      if (!liveInput_) break;
      if (app && app->isInBackground()) {
        app->enterForeground();
        if (tap_) tap_->lifecycle(false);
      }
      break;
    default:
      break;
  }
}

void SdlBackend::quit() {
  quit_ = true;
  // Ends the Director as well as the loop; in the other direction, pollEvents() sets the flag when
  // the Director has ended by itself.
  Director::getInstance()->end();
}

void SdlBackend::toggleFullscreen() {
  if (!window_) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Refits at once, so drawing and input do not wait for the size event.
  updateLetterbox();
}

void SdlBackend::waitForNextFrame(double interval) {
  const double now = getTime();
  // The first call has no earlier frame to measure from, so it only records the time.
  if (lastFrameTime_ < 0 || interval <= 0) {
    lastFrameTime_ = now;
    return;
  }
  // A display whose refresh matches the interval paces us through present.
  if (vsync_ && refreshInterval_ > 0 && std::fabs(refreshInterval_ - interval) < 0.001) {
    lastFrameTime_ = now;
    return;
  }
  // With a 16 ms interval, a frame 5 ms late still counts from its deadline, so the next wait is
  // shorter; one 20 ms late counts from now.
  const double deadline = lastFrameTime_ + interval;
  if (now < deadline) {
    const double wait = deadline - now;
    // Sleeps to about 1 ms short of the deadline and spins for the rest, since SDL_Delay can
    // overrun: a 10 ms wait sleeps roughly 9. At 2 ms or less it only spins.
    if (wait > 0.002) SDL_Delay(static_cast<uint32_t>((wait - 0.001) * 1000.0));
    while (getTime() < deadline) {
    }
    // The deadline, not the time now, so small overruns do not add up from frame to frame.
    lastFrameTime_ = deadline;
  } else {
    // Late: start counting again from now rather than rushing to catch up.
    lastFrameTime_ = now - deadline > interval ? now : deadline;
  }
}

}  // namespace engine
