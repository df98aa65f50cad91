/*
 * Drives the engine without a window: the caller steps frames and sends input, and both reach the
 * engine through the Director singleton. install() therefore comes before the first step, so that
 * the Director has this backend to hand its draw list to. What render() receives is reduced to
 * counts and a view that can be read after the frame. The clock moves when the caller steps or
 * advances it, and it also stamps acceleration samples.
 */
#include "engine/backend/headless/headless_backend.h"

#include <memory>

#include "engine/assets/image_header.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/runtime/application.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/log.h"
#include "engine/scene/draw_list.h"

namespace engine {

namespace {

EventDispatcher& dispatcher() {
  return *Director::getInstance()->getEventDispatcher();
}

}  // namespace

HeadlessBackend::HeadlessBackend(const Size& frameSize)
    : frameSize_(frameSize), audio_(std::make_unique<HeadlessAudio>()) {}

// Another backend may have been installed since; clearing the Director only when it still points
// here leaves that one in place and avoids a dangling pointer.
HeadlessBackend::~HeadlessBackend() {
  Director* director = Director::getInstance();
  if (director->getBackend() == this) director->setBackend(nullptr);
}

// Audio::getInstance() answers with the installed backend's audio, so this
// also makes the recorded audio the game's.
void HeadlessBackend::install() {
  Director::getInstance()->setBackend(this);
}

bool HeadlessBackend::loadTexture(const std::string& fullPath, uint32_t& id, int& width,
                                  int& height) {
  // Only the header is read: the same checks as a real decoder's first
  // step, without the pixels.
  ImageHeader header;
  std::string error;
  // A failed read returns before the outputs are written and before an id is used up.
  if (!ImageHeader::read(fullPath, header, error)) {
    logMessage(LogPriority::WARN, "headless", error);
    return false;
  }
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  // Ids count up from 1 and are not handed out again after a release.
  id = nextTextureId_++;
  return true;
}

void HeadlessBackend::releaseTexture(uint32_t id) {
  (void)id;
}

void HeadlessBackend::render(const DrawList& list, const View& view) {
  lastQuads_ = list.size();
  lastDrawCalls_ = list.countDrawCalls();
  lastView_ = view;
  ++framesRendered_;
}

Audio& HeadlessBackend::getAudio() {
  return *audio_;
}

HeadlessAudio& HeadlessBackend::getHeadlessAudio() {
  return *audio_;
}

void HeadlessBackend::stepFrame(double dt) {
  // The clock moves before the frame, so getTime() inside it gives the frame's end: starting at 0
  // with dt 0.5, the first frame sees 0.5.
  clock_ += dt;
  Director::getInstance()->stepFrame(dt);
}

void HeadlessBackend::stepFrames(int count, double dt) {
  for (int i = 0; i < count; ++i) stepFrame(dt);
}

void HeadlessBackend::touchDown(int id, const Vec2& location) {
  dispatcher().dispatchTouchBegan(id, location);
}

void HeadlessBackend::touchMove(int id, const Vec2& location) {
  dispatcher().dispatchTouchMoved(id, location);
}

void HeadlessBackend::touchUp(int id, const Vec2& location) {
  dispatcher().dispatchTouchEnded(id, location);
}

void HeadlessBackend::accelerate(double x, double y, double z) {
  // A switched-off sensor sends nothing.
  if (!accelerometer_) return;
  // Samples sent between two steps carry the same timestamp, because the clock stands still there.
  dispatcher().dispatchAcceleration(Acceleration{x, y, z, clock_});
}

// With no application the platform still stops and restarts the frame loop.
void HeadlessBackend::enterBackground() {
  if (Application* app = Application::getInstance()) {
    app->enterBackground();
  } else {
    Director::getInstance()->stopAnimation();
  }
}

void HeadlessBackend::enterForeground() {
  if (Application* app = Application::getInstance()) {
    app->enterForeground();
  } else {
    Director::getInstance()->startAnimation();
  }
}

}  // namespace engine
