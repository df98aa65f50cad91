#include "engine/runtime/director.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/actions/action_manager.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/backend/backend.h"
#include "engine/core/affine_transform.h"
#include "engine/runtime/device.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/gl_view.h"
#include "engine/runtime/log.h"
#include "engine/runtime/scheduler.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/scene.h"
#include "engine/services/audio.h"

namespace engine {

namespace {
// A longer stall counts as this much, so the world slows down rather than
// jumping ahead.
constexpr double kMaxDeltaTime = 0.05;  // seconds

TransitionFade* asTransition(Scene* scene) {
  return dynamic_cast<TransitionFade*>(scene);
}

Backend::View viewOf(const Director& director) {
  Backend::View view;
  view.designSize = director.getWinSize();
  view.visibleSize = director.getVisibleSize();
  const Vec2 origin = director.getVisibleOrigin();
  view.visibleOriginX = origin.x;
  view.visibleOriginY = origin.y;
  if (const GLView* gl = director.getOpenGLView()) {
    view.scaleX = gl->getScaleX();
    view.scaleY = gl->getScaleY();
  }
  return view;
}

// A scene leaves: its leaving notifications, then its actions and steps stop.
void retireScene(Scene* scene) {
  if (!scene) return;
  if (TransitionFade* fade = asTransition(scene)) {
    // Both of a transition's scenes run; the transition itself exits the old.
    Ptr<Scene> in = fade->getInScene();
    fade->onExit();
    fade->cleanup();
    retireScene(in.get());
    return;
  }
  if (scene->isRunning()) scene->onExit();
  scene->cleanup();
}
}  // namespace

// The one definition of the audio instance: whatever the installed backend
// plays through.
Audio* Audio::getInstance() {
  Backend* backend = Director::getInstance()->getBackend();
  return backend ? &backend->getAudio() : nullptr;
}

struct Director::Services {
  Scheduler scheduler;
  ActionManager actionManager;
  EventDispatcher eventDispatcher;
  TextureCache textureCache;
};

Director* Director::getInstance() {
  // Never destroyed: nodes and caches that outlive main() may still call in
  // while static objects are torn down.
  static Director* instance = new Director();
  return instance;
}

Director::Director() : services_(std::make_unique<Services>()) {}

Director::~Director() = default;

void Director::setBackend(Backend* backend) {
  backend_ = backend;
}

void Director::setOpenGLView(GLView* view) {
  view_ = Ptr<Ref>(view);
}

GLView* Director::getOpenGLView() const {
  return static_cast<GLView*>(view_.get());
}

Size Director::getWinSize() const {
  const GLView* view = getOpenGLView();
  return view ? view->getDesignResolutionSize() : Size();
}

Size Director::getVisibleSize() const {
  const GLView* view = getOpenGLView();
  return view ? view->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const {
  const GLView* view = getOpenGLView();
  return view ? view->getVisibleOrigin() : Vec2();
}

Scheduler* Director::getScheduler() const {
  return &services_->scheduler;
}
ActionManager* Director::getActionManager() const {
  return &services_->actionManager;
}
EventDispatcher* Director::getEventDispatcher() const {
  return &services_->eventDispatcher;
}
TextureCache* Director::getTextureCache() const {
  return &services_->textureCache;
}

Scene* Director::getRunningScene() const {
  return runningScene_.get();
}

bool Director::isInTransition() const {
  return asTransition(runningScene_.get()) != nullptr;
}

// The first scene enters at once, so the game can look at it straight away.
void Director::runWithScene(Scene* scene) {
  if (runningScene_) {
    replaceScene(scene);
    return;
  }
  nextScene_ = scene;
  setNextScene();
  startAnimation();
}

void Director::replaceScene(Scene* scene) {
  nextScene_ = scene;
}

void Director::end() {
  ended_ = true;
}

void Director::stopAnimation() {
  animating_ = false;
}

void Director::startAnimation() {
  animating_ = true;
  // The time spent stopped is not game time.
  nextDeltaZero_ = true;
}

void Director::setAnimationInterval(double seconds) {
  animationInterval_ = seconds;
}

void Director::mainLoop() {
  if (!animating_ || !backend_) return;
  const double now = backend_->getTime();
  const double dt = nextDeltaZero_ ? 0.0 : now - lastTime_;
  nextDeltaZero_ = false;
  lastTime_ = now;
  drawScene(dt);
}

void Director::stepFrame(double dt) {
  if (!animating_) return;
  // Keep the real-time clock in step, so a later mainLoop() measures from here.
  if (backend_) lastTime_ = backend_->getTime();
  nextDeltaZero_ = false;
  drawScene(dt);
}

void Director::drawScene(double dt) {
  using Clock = std::chrono::steady_clock;
  const bool timed = displayStats_;  // a step may switch it: this frame keeps its choice
  const Clock::time_point start = timed ? Clock::now() : Clock::time_point();
  deltaTime_ = std::clamp(dt, 0.0, kMaxDeltaTime);
  services_->actionManager.update(deltaTime_);
  const Clock::time_point actionsDone = timed ? Clock::now() : start;
  services_->scheduler.update(static_cast<float>(deltaTime_));
  if (nextScene_) setNextScene();
  const Clock::time_point stepsDone = timed ? Clock::now() : start;

  // Draw: nothing below changes game state.
  drawList_.clear();
  if (runningScene_) runningScene_->visit(drawList_, AffineTransform::identity());
  if (timed && displayStats_) {
    const std::chrono::duration<double> actions = actionsDone - start;
    const std::chrono::duration<double> steps = stepsDone - actionsDone;
    const std::chrono::duration<double> drawList = Clock::now() - stepsDone;
    gatherStats(dt, actions.count(), steps.count(), drawList.count());
  }
  if (backend_) backend_->render(drawList_, viewOf(*this));
  ++totalFrames_;
}

void Director::setDisplayStats(bool show) {
  displayStats_ = show;
  window_ = StatsWindow();
  stats_ = FrameStats();
}

void Director::gatherStats(double dt, double actions, double steps, double drawList) {
  ++window_.frames;
  window_.seconds += dt;
  window_.actions += actions;
  window_.steps += steps;
  window_.drawList += drawList;
  if (window_.seconds < 1.0) return;
  const double frames = window_.frames;
  stats_.framesPerSecond = frames / window_.seconds;
  stats_.actionsSeconds = window_.actions / frames;
  stats_.stepsSeconds = window_.steps / frames;
  stats_.drawListSeconds = window_.drawList / frames;
  stats_.quads = drawList_.size();
  stats_.drawCalls = drawList_.countDrawCalls();
  window_ = StatsWindow();
  logPrint(LogPriority::INFO, "Director",
           "%.1f fps; per frame: actions %.3f ms, steps %.3f ms, draw list %.3f ms; %zu quads in "
           "%zu draw calls",
           stats_.framesPerSecond, stats_.actionsSeconds * 1e3, stats_.stepsSeconds * 1e3,
           stats_.drawListSeconds * 1e3, stats_.quads, stats_.drawCalls);
}

void Director::setNextScene() {
  Ptr<Scene> next = std::move(nextScene_);
  Ptr<Scene> previous = runningScene_;
  TransitionFade* runningFade = asTransition(previous.get());
  // Whether a scene left with this change (it does unless a first scene
  // starts, or a fade starts over the scene that keeps running under it).
  bool sceneLeft = false;

  if (runningFade && next.get() == runningFade->getInScene()) {
    // A transition's end: the old scene leaves, the new one is already in.
    runningFade->onExit();
    runningFade->cleanup();
    runningScene_ = next;
    sceneLeft = true;
  } else {
    if (runningFade) {
      // A change in the middle of a transition cuts it short: its new scene
      // is the one that now leaves.
      Ptr<Scene> in = runningFade->getInScene();
      runningFade->onExit();
      runningFade->cleanup();
      previous = in;
      sceneLeft = true;
    }
    if (TransitionFade* nextFade = asTransition(next.get())) {
      // The old scene keeps running under the transition until it ends.
      nextFade->outScene_ = previous;
      runningScene_ = next;
      next->onEnter();
    } else {
      if (previous) {
        if (previous->isRunning()) previous->onExit();
        previous->cleanup();
        sceneLeft = true;
      }
      runningScene_ = next;
      if (next) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
      }
    }
  }
  // Touches are ignored while a transition runs.
  services_->eventDispatcher.setEnabled(!isInTransition());
  if (!sceneLeft) return;
  // The scene that left is freed with the last reference to it, and the
  // pictures only it showed with the sweep. The last frame's draw list still
  // points at them, but it is rebuilt before anything reads it again.
  previous = nullptr;
  services_->textureCache.removeUnusedTextures();
}

void Director::reset() {
  nextScene_ = nullptr;
  Ptr<Scene> running = std::move(runningScene_);
  retireScene(running.get());
  running = nullptr;

  services_->actionManager.removeAllActions();
  services_->scheduler.unscheduleAll();
  services_->eventDispatcher.removeAllEventListeners();
  services_->eventDispatcher.setEnabled(true);

  // Caches go while the backend is still there to release their images.
  drawList_.clear();
  SpriteFrameCache::getInstance()->removeSpriteFrames();
  AnimationCache::getInstance()->removeAllAnimations();
  BitmapFont::purgeCache();
  services_->textureCache.removeAllTextures();
  FileUtils::getInstance()->reset();
  Device::setAccelerometerEnabled(false);

  backend_ = nullptr;
  view_ = nullptr;
  contentScale_ = 1.0f;
  ended_ = false;
  animating_ = true;
  nextDeltaZero_ = true;
  animationInterval_ = 1.0 / 60.0;
  setDisplayStats(false);
  lastTime_ = 0;
  deltaTime_ = 0;
  totalFrames_ = 0;
}

}  // namespace engine
