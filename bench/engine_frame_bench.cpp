// The engine's frame on a scene of 500 sprites with running actions, on the
// headless backend: the whole frame, then each of its stages on its own (the
// action step, the per-frame steps, the draw-list building), with the heap
// allocations per frame in steady state, which must be 0.
//
//   build/engine/bench/engine_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/actions/actions.h"
#include "engine/assets/animation.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/affine_transform.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"
#include "engine/runtime/scheduler.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/sprite_batch_node.h"

namespace {

using namespace engine;

constexpr int kSprites = 500;
constexpr int kBatched = 400;  // in the sheet's batch node; the rest use their own image
constexpr double kDt = 1.0 / 60.0;
constexpr int kWarmUpFrames = 600;  // ten seconds: every action has cycled and restarted

// A sprite with a per-frame step of its own, as the game's objects have.
class SteppingSprite : public Sprite {
 public:
  static Ptr<SteppingSprite> create() { return Ptr<SteppingSprite>(new SteppingSprite()); }
  void update(float dt) override {
    phase_ += dt;
    if (phase_ > 1.0f) phase_ -= 1.0f;
    setFlippedX(phase_ > 0.5f);
  }

 private:
  float phase_ = 0;  // seconds into its one-second cycle
};

// One of six action shapes, by index, all endless so the scene stays steady.
// Only sprites of the sheet animate (their frames are on its texture).
Ptr<Action> actionFor(int i, bool onSheet, const Ptr<Animation>& walk, int& callbacks) {
  const int shape = i % 6 == 4 && !onSheet ? 0 : i % 6;
  switch (shape) {
    case 0: {
      Ptr<MoveBy> there = MoveBy::create(0.5 + 0.01 * (i % 7), Vec2(40, 10));
      return RepeatForever::create(
          Sequence::create({there.get(), actionCast<FiniteTimeAction>(there->reverse()).get()}));
    }
    case 1:
      return RepeatForever::create(Spawn::create(
          {RotateBy::create(0.8, 90),
           Sequence::create({ScaleTo::create(0.4, 1.5f), ScaleTo::create(0.4, 1.0f)})}));
    case 2:
      return RepeatForever::create(
          Sequence::create({JumpBy::create(0.6, Vec2(20, 0), 30, 2), DelayTime::create(0.1),
                            CallFuncN::create([&callbacks](Node*) { ++callbacks; }),
                            JumpBy::create(0.6, Vec2(-20, 0), 30, 2)}));
    case 3:
      return RepeatForever::create(EaseInOut::create(
          Sequence::create({FadeTo::create(0.5, 60), FadeTo::create(0.5, 255)}), 2.0f));
    case 4:
      return Animate::create(walk);  // endless: 4,294,967,295 loops
    default:
      return RepeatForever::create(
          Sequence::create({TintTo::create(0.7, 255, 80, 80), TintTo::create(0.7, 255, 255, 255),
                            CallFunc::create([&callbacks] { ++callbacks; })}));
  }
}

// The engine on the headless backend with the 500-sprite scene running.
class BenchScene {
 public:
  BenchScene() : backend_(Size(1366, 768)) {
    Director* director = Director::getInstance();
    director->reset();
    backend_.install();
    backend_.getHeadlessAudio().setRecording(false);
    view_ = GLView::create("bench");
    view_->setDesignResolutionSize(1366, 768, ResolutionPolicy::NO_BORDER);
    director->setOpenGLView(view_);
    FileUtils::getInstance()->setSearchPaths(
        {TELLARUNE_TEST_FIXTURES "/assets", TELLARUNE_TEST_FIXTURES "/runtime"});
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    std::string error;
    if (!frames->addSpriteFramesWithFile("sheet.plist", &error)) {
      throw std::runtime_error("bench: " + error);
    }
    const std::vector<Ptr<SpriteFrame>> walkFrames = {
        frames->getSpriteFrameByName("coin_1.png"), frames->getSpriteFrameByName("roof.png"),
        frames->getSpriteFrameByName("old.png"), frames->getSpriteFrameByName("roof.png")};
    Ptr<Animation> walk = Animation::createWithSpriteFrames(walkFrames, 0.1f, Animation::kEndless);

    scene_ = Scene::create();
    Ptr<SpriteBatchNode> batch = SpriteBatchNode::create("sheet.png", kBatched);
    Ptr<Layer> loose = Layer::create();
    scene_->addChild(batch, 0);
    scene_->addChild(loose, 1);
    const char* const names[] = {"coin_1.png", "roof.png", "old.png"};
    for (int i = 0; i < kSprites; ++i) {
      Ptr<SteppingSprite> sprite = SteppingSprite::create();
      if (i < kBatched) {
        sprite->initWithSpriteFrame(frames->getSpriteFrameByName(names[i % 3]));
        batch->addChild(sprite, i % 5);
      } else {
        sprite->initWithFile("dot.png");
        loose->addChild(sprite, i % 3);
      }
      sprite->setPosition(
          Vec2(static_cast<float>(40 + (i * 37) % 1280), static_cast<float>(40 + (i * 53) % 680)));
      sprite->setScale(4.0f);
      sprite->runAction(actionFor(i, i < kBatched, walk, callbacks_));
      sprite->scheduleUpdate();
    }
    director->runWithScene(scene_);
    backend_.stepFrames(kWarmUpFrames, kDt);
  }

  ~BenchScene() {
    scene_ = nullptr;
    Director::getInstance()->reset();
  }

  HeadlessBackend& backend() { return backend_; }
  Scene* scene() const { return scene_.get(); }
  int callbacks() const { return callbacks_; }

 private:
  HeadlessBackend backend_;
  Ptr<GLView> view_;
  Ptr<Scene> scene_;
  int callbacks_ = 0;
};

// Runs `frame` once per iteration and reports the heap allocations per frame;
// any allocation in steady state fails the benchmark.
template <typename Frame>
void measure(benchmark::State& state, Frame&& frame) {
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) frame();
  const uint64_t allocations = bench::allocationCount() - before;
  const double perFrame =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["allocs/frame"] = perFrame;
  if (allocations != 0) {
    state.SkipWithError(("steady frames allocate: " + std::to_string(allocations) + " in " +
                         std::to_string(state.iterations()) + " frames")
                            .c_str());
  }
}

// The whole frame: actions, steps, draw list, and the headless backend's render.
void BM_EngineFrame(benchmark::State& state) {
  BenchScene bench;
  measure(state, [&] { bench.backend().stepFrame(kDt); });
  const Director* director = Director::getInstance();
  state.counters["quads"] = static_cast<double>(bench.backend().lastQuadCount());
  state.counters["drawcalls"] = static_cast<double>(bench.backend().lastDrawCalls());
  state.counters["sprites"] = kSprites;
  benchmark::DoNotOptimize(director->getTotalFrames());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// Stage 2 of a frame: every running action stepped once.
void BM_EngineActionStep(benchmark::State& state) {
  BenchScene bench;
  ActionManager* actions = Director::getInstance()->getActionManager();
  measure(state, [&] { actions->update(kDt); });
  state.counters["actions"] = kSprites;
  benchmark::DoNotOptimize(bench.callbacks());
}
BENCHMARK(BM_EngineActionStep)->Unit(benchmark::kMicrosecond);

// Stage 3: the per-frame steps (one update(dt) per sprite).
void BM_EnginePerFrameSteps(benchmark::State& state) {
  BenchScene bench;
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  measure(state, [&] { scheduler->update(static_cast<float>(kDt)); });
  state.counters["steps"] = kSprites;
}
BENCHMARK(BM_EnginePerFrameSteps)->Unit(benchmark::kMicrosecond);

// Stage 5: the draw list built from the scene graph (no backend).
void BM_EngineDrawList(benchmark::State& state) {
  BenchScene bench;
  DrawList list;
  list.reserve(kSprites);
  measure(state, [&] {
    list.clear();
    bench.scene()->visit(list, AffineTransform::identity());
    benchmark::DoNotOptimize(list.vertices());
  });
  state.counters["quads"] = static_cast<double>(list.size());
  state.counters["drawcalls"] = static_cast<double>(list.countDrawCalls());
}
BENCHMARK(BM_EngineDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
