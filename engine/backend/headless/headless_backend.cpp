#include "engine/backend/headless/headless_backend.h"

#include <fstream>
#include <memory>

#include "engine/backend/headless/headless_audio.h"
#include "engine/runtime/application.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/scene/draw_list.h"

namespace engine {

namespace {

uint32_t readBigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The size of a PNG from its header chunk, without decoding the image: the
// 8-byte signature, then IHDR (length, "IHDR", width, height, ...).
bool readPngSize(const std::string& path, int& width, int& height) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  unsigned char header[24];
  std::ifstream file(path, std::ios::binary);
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  if (!std::equal(kSignature, kSignature + 8, header)) return false;
  if (!std::equal(header + 12, header + 16, "IHDR")) return false;
  const uint32_t w = readBigEndian32(header + 16);
  const uint32_t h = readBigEndian32(header + 20);
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

EventDispatcher& dispatcher() {
  return *Director::getInstance()->getEventDispatcher();
}

}  // namespace

HeadlessBackend::HeadlessBackend(const Size& frameSize)
    : frameSize_(frameSize), audio_(std::make_unique<HeadlessAudio>()) {}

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
  if (!readPngSize(fullPath, width, height)) return false;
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
