#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/core/vec2.h"
#include "engine/scene/draw_list.h"

namespace engine {

class ActionManager;
class Backend;
class EventDispatcher;
class GLView;
class Scene;
class Scheduler;
class TextureCache;

// Runs the frame loop and the current scene.
//
// Each frame: (1) dt is the real time since the previous frame, 0 on the
// first frame after the loop starts or restarts, at most 0.05 s; (2) every
// running action of every running, unpaused node is stepped; (3) the
// per-frame steps run in registration order; (4) a scene change asked for
// during the frame happens; (5) the draw list is built and handed to the
// backend.
class Director {
 public:
  static Director* getInstance();

  // The backend draws, plays sound and delivers input. Not owned.
  void setBackend(Backend* backend);
  Backend* getBackend() const { return backend_; }  // may be null

  void setOpenGLView(GLView* view);
  GLView* getOpenGLView() const;  // may be null

  // The design size in points, whatever the frame.
  Size getWinSize() const;
  // The frame size divided by the no-border scale.
  Size getVisibleSize() const;
  // (design - visible) / 2.
  Vec2 getVisibleOrigin() const;
  void setContentScaleFactor(float scale) { contentScale_ = scale; }
  float getContentScaleFactor() const { return contentScale_; }

  void runWithScene(Scene* scene);
  // The new scene (often a TransitionFade around it) becomes the running one
  // at the end of this frame.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const;  // may be null
  // True while a transition runs (touches are then ignored).
  bool isInTransition() const;

  // Asks the application to close; the host ends its loop.
  void end();
  bool isEnded() const { return ended_; }
  // Background/foreground: stop and restart the frame loop.
  void stopAnimation();
  void startAnimation();
  bool isAnimating() const { return animating_; }
  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return animationInterval_; }
  // Frame statistics: while on, the Director times each frame's stages and,
  // once a second, updates getFrameStats() and logs them (tag "Director").
  void setDisplayStats(bool show);
  bool isDisplayStats() const { return displayStats_; }
  struct FrameStats {
    double framesPerSecond = 0;  // over the last second of frames
    double actionsSeconds = 0;   // per frame, averaged over that second
    double stepsSeconds = 0;
    double drawListSeconds = 0;
    size_t quads = 0;  // in the last frame
    size_t drawCalls = 0;
  };
  const FrameStats& getFrameStats() const { return stats_; }  // zero until a second has passed

  // One frame at the backend's current time (does nothing while stopped).
  void mainLoop();
  // One frame with an exact dt (the headless backend and tests); dt is still
  // clamped to 0.05 s.
  void stepFrame(double dt);
  float getDeltaTime() const { return static_cast<float>(deltaTime_); }
  uint64_t getTotalFrames() const { return totalFrames_; }
  // The draw list of the last frame.
  const DrawList& getDrawList() const { return drawList_; }

  Scheduler* getScheduler() const;
  ActionManager* getActionManager() const;
  EventDispatcher* getEventDispatcher() const;
  TextureCache* getTextureCache() const;

  // Drops the scenes, actions, steps, listeners and caches, and forgets the
  // view and the backend: the engine is as new (tests call it between cases).
  void reset();

 private:
  Director();
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;
  void drawScene(double dt);
  // Adds one frame (real dt, stage times in seconds) to the statistics.
  void gatherStats(double dt, double actions, double steps, double drawList);
  void setNextScene();

  Backend* backend_ = nullptr;
  Ptr<Ref> view_;  // the GLView
  Ptr<Scene> runningScene_;
  Ptr<Scene> nextScene_;
  float contentScale_ = 1.0f;
  bool ended_ = false;
  bool animating_ = true;
  bool nextDeltaZero_ = true;
  double animationInterval_ = 1.0 / 60.0;
  bool displayStats_ = false;
  FrameStats stats_;
  struct StatsWindow {  // what the current second of frames has gathered
    int frames = 0;
    double seconds = 0, actions = 0, steps = 0, drawList = 0;
  } window_;
  double lastTime_ = 0;
  double deltaTime_ = 0;
  uint64_t totalFrames_ = 0;
  DrawList drawList_;
  struct Services;
  std::unique_ptr<Services> services_;
};

}  // namespace engine
