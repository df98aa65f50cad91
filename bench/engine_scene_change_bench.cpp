// A scene of acting nodes going through its life: built (every node made,
// given an endless action and a per-frame step, and added), entered (the
// scene replaces an empty one), steady frames, and torn down (an empty scene
// replaces it and the old one is freed). Each stage is reported as
// nanoseconds of this thread's CPU time per node (the wall clock counts other
// programs' share of a busy machine), so a stage whose cost grows faster than
// the scene shows as a per-node time that climbs with the size; the frame is
// the mean of kSteadyFrames after the first, and its heap allocations must be 0.
//
//   build/release/bench/engine_bench --benchmark_filter=SceneChange
//       --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <string>

#include "alloc_counter.h"
#include "engine/actions/actions.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"

namespace {

using namespace engine;
constexpr double kDt = 1.0 / 60.0;
constexpr int kSteadyFrames = 10;

// A node with a per-frame step of its own, as the game's objects have.
class SteppingNode : public Node {
 public:
  static Ptr<SteppingNode> create() { return Ptr<SteppingNode>(new SteppingNode()); }
  void update(float dt) override { phase_ += dt; }

 private:
  float phase_ = 0;
};

// Alternating endless actions: a move there and back, and a spin.
Ptr<Action> actionFor(int i) {
  if (i % 2 == 0) {
    Ptr<MoveBy> there = MoveBy::create(0.5 + 0.01 * (i % 7), Vec2(40, 10));
    return RepeatForever::create(
        Sequence::create({there.get(), actionCast<FiniteTimeAction>(there->reverse()).get()}));
  }
  return RepeatForever::create(RotateBy::create(0.8, 90));
}

// Seconds of CPU time this thread has used.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

class SceneLife {
 public:
  SceneLife() : backend_(Size(1366, 768)) {
    Director* director = Director::getInstance();
    director->reset();
    backend_.install();
    backend_.getHeadlessAudio().setRecording(false);
    view_ = GLView::create("bench");
    view_->setDesignResolutionSize(1366, 768, ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view_);
    director->runWithScene(Scene::create());
    backend_.stepFrame(kDt);
  }
  ~SceneLife() { Director::getInstance()->reset(); }

  Ptr<Scene> build(int nodes) {
    Ptr<Scene> scene = Scene::create();
    Ptr<Layer> layer = Layer::create();
    scene->addChild(layer);
    for (int i = 0; i < nodes; ++i) {
      Ptr<SteppingNode> node = SteppingNode::create();
      node->setPosition(Vec2(static_cast<float>(i % 1280), static_cast<float>(i % 700)));
      node->runAction(actionFor(i));
      node->scheduleUpdate();
      layer->addChild(node);
    }
    return scene;
  }

  // The scene replaces the running one at the end of a frame.
  void change(Scene* scene) {
    Director::getInstance()->replaceScene(scene);
    backend_.stepFrame(kDt);
  }

  void frame() { backend_.stepFrame(kDt); }

 private:
  HeadlessBackend backend_;
  Ptr<GLView> view_;
};

// The stages are timed by hand, each in its own column; the benchmark time is
// the whole life.
void BM_SceneChange(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  SceneLife life;
  double build = 0, enter = 0, frame = 0, teardown = 0;
  uint64_t frameAllocations = 0;
  for (auto _ : state) {
    double start = threadSeconds();
    Ptr<Scene> scene = life.build(nodes);
    const double buildSeconds = threadSeconds() - start;

    start = threadSeconds();
    life.change(scene);
    const double enterSeconds = threadSeconds() - start;

    life.frame();  // the first frame of every action: each starts its first part
    const uint64_t allocationsBefore = bench::allocationCount();
    start = threadSeconds();
    for (int i = 0; i < kSteadyFrames; ++i) life.frame();
    const double frameSeconds = (threadSeconds() - start) / kSteadyFrames;
    frameAllocations += bench::allocationCount() - allocationsBefore;

    Ptr<Scene> empty = Scene::create();
    scene = nullptr;  // the director's is then the last reference
    start = threadSeconds();
    life.change(empty);
    const double teardownSeconds = threadSeconds() - start;

    build += buildSeconds;
    enter += enterSeconds;
    frame += frameSeconds;
    teardown += teardownSeconds;
    state.SetIterationTime(buildSeconds + enterSeconds + frameSeconds + teardownSeconds);
  }
  const double perNode = 1e9 / (static_cast<double>(state.iterations()) * nodes);
  state.counters["nodes"] = nodes;
  state.counters["build_ns/node"] = build * perNode;
  state.counters["enter_ns/node"] = enter * perNode;
  state.counters["frame_ns/node"] = frame * perNode;
  state.counters["teardown_ns/node"] = teardown * perNode;
  state.counters["frame_allocs"] = static_cast<double>(frameAllocations) /
                                   static_cast<double>(state.iterations() * kSteadyFrames);
  if (frameAllocations != 0) {
    state.SkipWithError(("the steady frame allocates: " + std::to_string(frameAllocations) +
                         " in " + std::to_string(state.iterations()) + " frames")
                            .c_str());
  }
}
BENCHMARK(BM_SceneChange)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(32000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
