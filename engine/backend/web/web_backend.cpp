/*
 * Joins the page's canvas, events, sound and WebGL renderer into the backend that the Director
 * uses. open() has to succeed first: until there is a renderer, loading textures, rendering and
 * polling return without doing their work. Each pollEvents() refits the frame to the canvas, then
 * empties the page's event queue into the input or into background and foreground switches. Two
 * flags, escaped_ and hidden_, can hold the game in the background, and it returns only when both
 * are clear.
 */
#include "engine/backend/web/web_backend.h"

#include <emscripten.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/web/web_audio.h"
#include "engine/backend/web/web_gl_renderer.h"
#include "engine/backend/web/web_input.h"
#include "engine/runtime/application.h"
#include "engine/runtime/director.h"
#include "engine/runtime/log.h"
#include "engine/scene/draw_list.h"

extern "C" {
void web_platform_start();
int web_platform_next_event(double* out);
void web_platform_poll_gamepads();
void web_platform_canvas_size(int* width, int* height, int apply);
int web_platform_create_gl();
void web_platform_exit_fullscreen();
int web_platform_is_hidden();
}

namespace engine {

namespace {

constexpr const char* kTag = "web";
constexpr float kMinWidth = 320.0f;
constexpr float kMinHeight = 240.0f;

}  // namespace

Size WebBackend::canvasLaunchFrame() {
  int w = 0, h = 0;
  web_platform_canvas_size(&w, &h, 0);
  // The game is played in landscape: a page opened in portrait plays the
  // same screen turned (the page asks to rotate meanwhile).
  const float width = static_cast<float>(std::max(w, h));
  // A 390x844 portrait canvas gives 844x390; a 200x300 one gives 300x200, which the minimums raise
  // to 320x240.
  const float height = static_cast<float>(std::min(w, h));
  return Size(std::max(width, kMinWidth), std::max(height, kMinHeight));
}

WebBackend::WebBackend(const Options& options) : frameSize_(options.frameSize) {
  if (frameSize_.width <= 0 || frameSize_.height <= 0) frameSize_ = canvasLaunchFrame();
  input_ = std::make_unique<WebInput>();
  audio_ = std::make_unique<WebAudio>();
}

WebBackend::~WebBackend() {
  // Unregisters only itself, so a backend installed since then stays in place.
  if (Director::getInstance()->getBackend() == this) Director::getInstance()->setBackend(nullptr);
  if (audio_) audio_->end();
  // GL textures are deleted through the renderer, so this has to come before it is reset.
  for (uint32_t texture : textures_) {
    if (texture && renderer_) renderer_->deleteTexture(texture);
  }
  renderer_.reset();
}

void WebBackend::install() {
  Director::getInstance()->setBackend(this);
}

bool WebBackend::open(std::string& error) {
  if (renderer_) return true;
  // The renderer's constructor compiles shaders and fills buffers, so the context must exist
  // before it is made.
  if (web_platform_create_gl() == 0) {
    error = "this browser gives no WebGL";
    return false;
  }
  renderer_ = std::make_unique<WebGlRenderer>();
  if (!renderer_->isReady()) {
    // A null renderer_ is what marks the backend as not open, so one that failed must not be kept.
    renderer_.reset();
    error = "WebGL cannot build the game's shaders";
    return false;
  }
  web_platform_start();
  // The stored canvas size starts at 0x0, so the first real size differs from it and fits the
  // letterbox.
  followCanvasSize();
  hidden_ = web_platform_is_hidden() != 0;
  logPrint(LogPriority::INFO, kTag, "frame %dx%d in a %dx%d canvas",
           static_cast<int>(frameSize_.width), static_cast<int>(frameSize_.height), canvasWidth_,
           canvasHeight_);
  return true;
}

// --- Textures.

bool WebBackend::loadTexture(const std::string& fullPath, uint32_t& id, int& width, int& height) {
  if (!renderer_) return false;
  int channels = 0;
  // The last argument makes stb_image expand any image to four channels, the RGBA layout
  // createTexture() reads.
  stbi_uc* pixels = stbi_load(fullPath.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    logPrint(LogPriority::WARN, kTag, "cannot read image %s: %s", fullPath.c_str(),
             stbi_failure_reason());
    return false;
  }
  const uint32_t texture = renderer_->createTexture(pixels, width, height);
  stbi_image_free(pixels);
  if (!texture) {
    logPrint(LogPriority::WARN, kTag, "cannot make a texture of %s", fullPath.c_str());
    return false;
  }
  if (textures_.empty()) textures_.push_back(0);  // id 0 is no texture
  // An id is an index into textures_: with slot 0 reserved, the first texture gets 1 and the next
  // 2.
  id = static_cast<uint32_t>(textures_.size());
  textures_.push_back(texture);
  return true;
}

void WebBackend::releaseTexture(uint32_t id) {
  if (id == 0 || id >= textures_.size() || textures_[id] == 0) return;
  if (renderer_) renderer_->deleteTexture(textures_[id]);
  // The slot is zeroed, not erased, so other ids keep their index. Slots are not reused, and a
  // second release of the same id stops at the check above.
  textures_[id] = 0;
}

// --- Drawing.

void WebBackend::followCanvasSize() {
  int w = 0, h = 0;
  web_platform_canvas_size(&w, &h, 1);
  if (w == canvasWidth_ && h == canvasHeight_) return;
  canvasWidth_ = w;
  canvasHeight_ = h;
  box_.fit(frameSize_, Size(static_cast<float>(w), static_cast<float>(h)));
  input_->setLetterbox(box_);
}

void WebBackend::render(const DrawList& list, const View& view) {
  if (!renderer_) return;
  // Only the pointer is kept, so the list must stay alive for as long as readPixels() may be
  // called on it.
  lastList_ = &list;
  lastView_ = view;
  if (!drawing_) return;
  renderer_->draw(list, view, box_, canvasWidth_, canvasHeight_, textures_);
  ++framesRendered_;
}

size_t WebBackend::lastDrawCalls() const {
  return renderer_ ? renderer_->lastDrawCalls() : 0;
}

bool WebBackend::readPixels(std::vector<Color4B>& pixels, int& width, int& height) {
  if (!renderer_ || !lastList_) return false;
  // Uses the current letterbox and canvas size, which may be newer than the last render() if the
  // page was resized in between. This draw is not counted in framesRendered_.
  renderer_->draw(*lastList_, lastView_, box_, canvasWidth_, canvasHeight_, textures_);
  width = canvasWidth_;
  height = canvasHeight_;
  renderer_->readPixels(width, height, pixels);
  return true;
}

// --- Audio, clock, sensors.

Audio& WebBackend::getAudio() {
  return *audio_;
}

double WebBackend::getTime() {
  return emscripten_get_now() / 1000.0;
}

void WebBackend::setAccelerometerEnabled(bool enabled) {
  input_->setSensorEnabled(enabled);
}

// --- Events.

bool WebBackend::pollEvents() {
  if (!renderer_) return false;
  followCanvasSize();
  if (liveInput_) web_platform_poll_gamepads();
  const double now = getTime();
  WebInput::Event event{};
  // The event is written as doubles from kind onward, so the field order of WebInput::Event must
  // match what the page writes.
  while (web_platform_next_event(&event.kind)) {
    // Events are still taken off the queue while live input is off, so old ones do not arrive when
    // it is turned on again.
    if (!liveInput_) continue;
    const int kind = static_cast<int>(event.kind);
    if (kind == WebInput::HIDDEN) {
      hidden_ = true;
      goToBackground();
      continue;
    }
    if (kind == WebInput::SHOWN) {
      hidden_ = false;
      // After Escape, showing the page is not enough; the game still waits for a press.
      if (!escaped_) comeToForeground();
      continue;
    }
    const bool press = kind == WebInput::POINTER_DOWN || kind == WebInput::KEY_DOWN;
    if (kind == WebInput::KEY_DOWN && static_cast<int>(event.id) == WebInput::ESCAPE) {
      // A second Escape falls through to the check below, where it counts as a press and brings
      // the game back.
      if (!escaped_) {
        escaped_ = true;
        web_platform_exit_fullscreen();
        goToBackground();
        continue;
      }
    }
    if (escaped_ && press) {
      // This press only brings the game back; it touches nothing.
      escaped_ = false;
      // If the page is still hidden, the return is left to the SHOWN event, which then finds
      // escaped_ clear.
      if (!hidden_) comeToForeground();
      continue;
    }
    input_->handle(event, now);
  }
  if (liveInput_) input_->update(now);
  return !Director::getInstance()->isEnded();
}

void WebBackend::goToBackground() {
  input_->cancelAll();
  Application* app = Application::getInstance();
  // Hiding the page after Escape comes here twice; this check lets the application enter the
  // background only once.
  if (app && !app->isInBackground()) app->enterBackground();
}

void WebBackend::comeToForeground() {
  Application* app = Application::getInstance();
  if (app && app->isInBackground()) app->enterForeground();
}

}  // namespace engine
