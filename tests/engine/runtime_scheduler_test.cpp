// Per-frame steps: order, steps added or removed from inside a step, paused
// targets and intervals.

#include <string>
#include <vector>

#include "engine/runtime/scheduler.h"
#include "engine/scene/scene.h"
#include "headless_fixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

class RuntimeSchedulerTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
  }
  // A node in the running scene.
  Node* node() {
    Ptr<Node> n = Node::create();
    scene_->addChild(n);
    return n.get();
  }
  Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
  Scheduler::Callback logs(const std::string& entry) {
    return [this, entry](float) { log_.push_back(entry); };
  }

  Ptr<Scene> scene_;
  Log log_;
};

TEST_F(RuntimeSchedulerTest, StepsRunInRegistrationOrderAndNewOnesWaitForTheNextFrame) {
  Node* a = node();
  Node* b = node();
  b->schedule(logs("b"), "b");
  a->schedule(
      [&](float) {
        log_.push_back("a");
        if (!scheduler().isScheduled("late", b)) b->schedule(logs("late"), "late");
      },
      "a");
  step();
  EXPECT_EQ(log_, (Log{"b", "a"}));
  log_.clear();
  step();
  EXPECT_EQ(log_, (Log{"b", "a", "late"}));
}

TEST_F(RuntimeSchedulerTest, AStepMayUnscheduleItselfAndOthersDuringTheFrame) {
  Node* a = node();
  Node* b = node();
  Node* c = node();
  a->schedule(
      [&](float) {
        log_.push_back("a");
        a->unschedule("a");
        c->unscheduleAllCallbacks();  // c has not run yet this frame, and now never will
      },
      "a");
  b->schedule(logs("b"), "b");
  c->schedule(logs("c"), "c");
  step(3);
  EXPECT_EQ(log_, (Log{"a", "b", "b", "b"}));
  EXPECT_FALSE(scheduler().isScheduled("a", a));
}

// Steps past the first few blocks of slots (which grow as they are taken)
// keep their order, their keys and their callbacks, and slots freed in the
// middle are taken again by later steps, which still run last.
TEST_F(RuntimeSchedulerTest, ThousandsOfStepsKeepTheirOrderAcrossTheBlocksOfSlots) {
  constexpr int kSteps = 2000;  // four blocks: 256, 512, 1024 and part of 2048
  std::vector<int> ran;
  Node* holder = node();
  for (int i = 0; i < kSteps; ++i) {
    holder->schedule([&ran, i](float) { ran.push_back(i); }, "step " + std::to_string(i));
  }
  step();
  ASSERT_EQ(ran.size(), static_cast<size_t>(kSteps));
  for (int i = 0; i < kSteps; ++i) ASSERT_EQ(ran[i], i);

  for (int i = 0; i < kSteps; i += 3) holder->unschedule("step " + std::to_string(i));
  for (int i = kSteps; i < kSteps + 700; ++i) {
    holder->schedule([&ran, i](float) { ran.push_back(i); }, "step " + std::to_string(i));
  }
  ran.clear();
  step();
  std::vector<int> expected;
  for (int i = 0; i < kSteps + 700; ++i) {
    if (i >= kSteps || i % 3 != 0) expected.push_back(i);
  }
  EXPECT_EQ(ran, expected);
  EXPECT_TRUE(scheduler().isScheduled("step 1999", holder));
  EXPECT_FALSE(scheduler().isScheduled("step 1998", holder));
}

// A step that changes its own registration from inside its callback, then
// reads what the callback holds: a callback freed while it runs shows here
// (the sanitizer build reports the read). The label is long enough that the
// callback keeps it on the heap.
struct SelfChange {
  const char* name;
  void (*change)(Node* self, const Scheduler::Callback& replacement);
  Log expected;  // over three frames
};

const std::string kHeldLabel = "a label held by the running callback, on the heap";

class SchedulerSelfChangeTest : public RuntimeSchedulerTest,
                                public ::testing::WithParamInterface<SelfChange> {};

TEST_P(SchedulerSelfChangeTest, TheRunningCallbackOutlivesItsOwnChange) {
  Node* self = node();
  Node* later = node();  // registered after: runs later in the same frame
  self->schedule(
      [this, self, label = kHeldLabel](float) {
        GetParam().change(self, logs("replacement"));
        log_.push_back(label);
      },
      "k");
  later->schedule(logs("later"), "k");
  step(3);
  EXPECT_EQ(log_, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SchedulerSelfChangeTest,
    ::testing::Values(
        SelfChange{"Reschedule",
                   [](Node* self, const Scheduler::Callback& next) { self->schedule(next, "k"); },
                   {kHeldLabel, "later", "replacement", "later", "replacement", "later"}},
        SelfChange{"Unschedule",
                   [](Node* self, const Scheduler::Callback&) { self->unschedule("k"); },
                   {kHeldLabel, "later", "later", "later"}},
        SelfChange{"UnscheduleAllOfItsNode",
                   [](Node* self, const Scheduler::Callback&) { self->unscheduleAllCallbacks(); },
                   {kHeldLabel, "later", "later", "later"}},
        SelfChange{"UnscheduleAll",
                   [](Node*, const Scheduler::Callback&) {
                     Director::getInstance()->getScheduler()->unscheduleAll();
                   },
                   {kHeldLabel}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A node whose steps have all gone gives its record to the next node that
// schedules one; nothing the first node asks afterwards reaches the second's.
TEST_F(RuntimeSchedulerTest, AFreedRecordTakenByAnotherNodeIsNotTheOldNodesAnyMore) {
  Node* first = node();
  first->schedule(logs("first"), "k");
  first->unscheduleAllCallbacks();
  Node* second = node();
  second->schedule(logs("second"), "k");
  EXPECT_FALSE(scheduler().isScheduled("k", first));
  first->unschedule("k");
  first->unscheduleAllCallbacks();
  first->pause();
  EXPECT_FALSE(scheduler().isTargetPaused(second));
  step();
  EXPECT_EQ(log_, (Log{"second"}));
}

TEST_F(RuntimeSchedulerTest, PausedAndNotRunningTargetsAreSkipped) {
  Node* paused = node();
  paused->schedule(logs("paused"), "k");
  paused->pause();
  Ptr<Node> outside = Node::create();  // never added to the scene
  outside->schedule(logs("outside"), "k");
  Node* running = node();
  running->schedule(logs("running"), "k");
  step();
  EXPECT_EQ(log_, (Log{"running"}));
  paused->resume();
  scene_->addChild(outside);
  log_.clear();
  step();
  EXPECT_EQ(log_, (Log{"paused", "outside", "running"}));
}

TEST_F(RuntimeSchedulerTest, IntervalStepRunsOnceTheIntervalHasGatheredWithTheGatheredTime) {
  std::vector<float> calls;
  node()->schedule([&](float dt) { calls.push_back(dt); }, "slow", 0.1f);
  step(12, 1.0 / 60.0);  // 0.1 s is six frames
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NEAR(calls[0], 0.1f, 1e-5);
  EXPECT_NEAR(calls[1], 0.1f, 1e-5);
}

}  // namespace
}  // namespace engine
