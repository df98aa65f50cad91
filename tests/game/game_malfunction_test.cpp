// The TV malfunction: 40 s into a run (countdown included, pauses not) the
// static flickers with its sound and "SHAKE\nTO FIX!" wobbles, until seven
// shakes repair the set; 30 s of play later it breaks again. A crash ends it
// for good, a reset clears it, a pause freezes it. Frames of 1/64 s keep the
// float sums exact.

#include <vector>

#include "engine/backend/headless/headless_audio.h"
#include "engine/scene/label.h"
#include "game/game_layer_fixture.h"
#include "tv/tv_noise.h"

namespace {

using game::testing::GameLayerTest;
using Event = engine::HeadlessAudio::Event;

constexpr double kDt = 1.0 / 64.0;
constexpr int kFramesPerSecond = 64;

class GameMalfunctionTest : public GameLayerTest {
 protected:
  // A fresh reset with the runner standing still on the start roof, so that
  // the run lasts as long as a test needs.
  void resetStandingStill() {
    layer_->goToReset(nullptr);
    player()->setMaxSpeed(0.0f);
    audio().clearEvents();
  }

  // Steps frames of kDt until the set breaks; returns how many it took.
  int stepUntilBroken(int limit = 60 * kFramesPerSecond) {
    int frames = 0;
    while (layer_->getTvOk() && frames < limit) {
      step(1, kDt);
      ++frames;
    }
    return frames;
  }

  void shakeSevenTimes() {
    for (int i = 0; i < GameLayer::kShakesToRepair; ++i) {
      backend_.accelerate(i % 2 == 0 ? 1.0 : 0.0, 0.0, 0.0);
    }
  }

  bool staticShown() const {
    return layer_->getTvNoise()->isVisible() && layer_->getTvNoise()->getRunning();
  }

  std::vector<engine::Audio::Handle> handles(Event::Kind kind, const char* file = nullptr) {
    std::vector<engine::Audio::Handle> out;
    for (const Event& event : audio().events()) {
      if (event.kind == kind && (file == nullptr || event.file == file)) {
        out.push_back(event.handle);
      }
    }
    return out;
  }
};

TEST_F(GameMalfunctionTest, TheFirstComes40SecondsIntoTheRunCountingTheCountdownButNoPause) {
  resetStandingStill();
  EXPECT_FALSE(layer_->getTvNoise()->isVisible());
  EXPECT_FALSE(layer_->getShakeLabel()->isVisible());

  step(20 * kFramesPerSecond, kDt);
  layer_->pauseGame(nullptr, true);
  step(15 * kFramesPerSecond, kDt);
  layer_->pauseGame(nullptr, false);
  EXPECT_FLOAT_EQ(layer_->getNoiseDelayTimer(), 20.0f);

  // 40 s exactly is not yet more than 40.
  EXPECT_EQ(stepUntilBroken(), 20 * kFramesPerSecond + 1);
  EXPECT_EQ(layer_->getNoiseDelay(), GameLayer::kNextNoiseDelay);
  EXPECT_TRUE(layer_->getShakeLabel()->isVisible());
  EXPECT_EQ(layer_->getShakeLabel()->getNumberOfRunningActions(), 1u) << "the wobble";
  EXPECT_FALSE(staticShown()) << "the first burst starts on the next frame";

  step(1, kDt);
  EXPECT_TRUE(staticShown());
  EXPECT_EQ(audio().countPlays("Sounds/tvlayer.wav"), 1);
}

TEST_F(GameMalfunctionTest, TheStaticFlickersOnceASecondWithItsSound) {
  resetStandingStill();
  stepUntilBroken();
  // Per frame: is the static up? A burst is 0.134 s (9 frames of 1/64 s),
  // the clear stretch 0.834 s (54 frames), then the next burst's first frame.
  std::vector<int> starts, ends;
  bool shown = false;
  for (int frame = 0; frame < 3 * kFramesPerSecond; ++frame) {
    step(1, kDt);
    if (staticShown() != shown) {
      shown = !shown;
      (shown ? starts : ends).push_back(frame);
    }
  }
  ASSERT_GE(starts.size(), 3u);
  ASSERT_GE(ends.size(), 2u);
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    EXPECT_EQ(starts[i + 1] - starts[i], 64) << "cycle " << i;
    EXPECT_EQ(ends[i] - starts[i], 9) << "burst " << i;
  }
  // Every burst's sound is stopped when its static goes.
  const auto played = handles(Event::Kind::PLAY_EFFECT, "Sounds/tvlayer.wav");
  const auto stopped = handles(Event::Kind::STOP_EFFECT);
  ASSERT_EQ(played.size(), starts.size());
  for (size_t i = 0; i < ends.size(); ++i) EXPECT_EQ(stopped[i], played[i]);
}

TEST_F(GameMalfunctionTest, SevenShakesDuringABurstRepairAtOnceAndTheSoundRunsOut) {
  resetStandingStill();
  stepUntilBroken();
  step(3, kDt);
  ASSERT_TRUE(staticShown());
  const auto burst = handles(Event::Kind::PLAY_EFFECT, "Sounds/tvlayer.wav");
  ASSERT_EQ(burst.size(), 1u);

  shakeSevenTimes();
  EXPECT_TRUE(layer_->getTvOk());
  EXPECT_FALSE(layer_->getTvNoise()->isVisible());
  EXPECT_FALSE(layer_->getTvNoise()->getRunning());
  EXPECT_FALSE(layer_->getShakeLabel()->isVisible());
  EXPECT_EQ(layer_->getShakeLabel()->getNumberOfRunningActions(), 0u);
  step(kFramesPerSecond, kDt);
  EXPECT_TRUE(handles(Event::Kind::STOP_EFFECT).empty()) << "the burst's sound is left to end";
  EXPECT_FALSE(staticShown());

  // The next one comes 30 s of play after the malfunction began, counted
  // from the repair (the delay does not count while the set is broken).
  EXPECT_EQ(stepUntilBroken(), 29 * kFramesPerSecond + 1);
}

TEST_F(GameMalfunctionTest, ShakesOnAClearPictureChangeNothingVisible) {
  resetStandingStill();
  stepUntilPlaying(kDt);
  shakeSevenTimes();
  EXPECT_TRUE(layer_->getTvOk());
  EXPECT_FALSE(layer_->getTvNoise()->isVisible());
  EXPECT_FALSE(layer_->getShakeLabel()->isVisible());
}

TEST_F(GameMalfunctionTest, AHitStopNeitherDelaysItNorStopsTheFlicker) {
  resetStandingStill();
  step(40 * kFramesPerSecond - 2, kDt);
  layer_->startHitStop();
  EXPECT_EQ(stepUntilBroken(), 3);
  ASSERT_GT(layer_->getHitStop(), 0.0f);
  // The hit-stop lasts 32 frames; the first burst comes and goes in it.
  step(12, kDt);
  EXPECT_GT(layer_->getHitStop(), 0.0f);
  EXPECT_EQ(layer_->getNoisePhase(), 3);
  EXPECT_EQ(audio().countPlays("Sounds/tvlayer.wav"), 1);
}

TEST_F(GameMalfunctionTest, APauseFreezesTheFlickerAndTheWobble) {
  resetStandingStill();
  stepUntilBroken();
  step(4, kDt);
  ASSERT_TRUE(staticShown());
  const int phase = layer_->getNoisePhase();
  const float timer = layer_->getNoiseTimer();

  layer_->pauseGame(nullptr, true);
  EXPECT_TRUE(layer_->getShakeLabel()->isPaused());
  const float angle = layer_->getShakeLabel()->getRotation();
  step(2 * kFramesPerSecond, kDt);
  EXPECT_EQ(layer_->getNoisePhase(), phase);
  EXPECT_EQ(layer_->getNoiseTimer(), timer);
  EXPECT_TRUE(layer_->getTvNoise()->isVisible()) << "the static keeps its state";
  EXPECT_EQ(layer_->getShakeLabel()->getRotation(), angle);

  layer_->pauseGame(nullptr, false);
  EXPECT_FALSE(layer_->getShakeLabel()->isPaused());
  step(10, kDt);
  EXPECT_NE(layer_->getShakeLabel()->getRotation(), angle);
  EXPECT_FALSE(staticShown()) << "the burst went on and ended";
}

TEST_F(GameMalfunctionTest, ARestartClearsTheStaticAndThePrompt) {
  resetStandingStill();
  stepUntilBroken();
  step(3, kDt);
  ASSERT_TRUE(staticShown());
  layer_->pauseGame(nullptr, true);
  layer_->goToReset(nullptr);
  player()->setMaxSpeed(0.0f);

  EXPECT_TRUE(layer_->getTvOk());
  EXPECT_FALSE(layer_->getTvNoise()->isVisible());
  EXPECT_FALSE(layer_->getShakeLabel()->isVisible());
  EXPECT_EQ(layer_->getShakeLabel()->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(layer_->getNoiseDelay(), GameLayer::kFirstNoiseDelay);

  // The next run's malfunction starts one wobble, not a second one.
  stepUntilBroken();
  EXPECT_TRUE(layer_->getShakeLabel()->isVisible());
  EXPECT_EQ(layer_->getShakeLabel()->getNumberOfRunningActions(), 1u);
}

TEST_F(GameMalfunctionTest, ACrashEndsTheMalfunctionForGood) {
  resetStandingStill();
  stepUntilBroken();
  step(3, kDt);
  ASSERT_TRUE(staticShown());

  // Out of the screen at the bottom: the run ends.
  player()->setPosition(player()->getPositionX(), -3.0f * player()->getHeight());
  player()->setNextPosition(player()->getPosition());
  step(1, kDt);
  ASSERT_EQ(layer_->getState(), GameState::GAME_OVER);
  EXPECT_FALSE(layer_->getTvNoise()->isVisible());
  EXPECT_FALSE(layer_->getShakeLabel()->isVisible());
  EXPECT_EQ(layer_->getShakeLabel()->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(layer_->getNoiseDelay(), 100000.0f);

  // Minutes on the game-over panel: nothing flickers.
  audio().clearEvents();
  step(4 * 60 * 4, 0.25);
  EXPECT_FALSE(layer_->getTvNoise()->isVisible());
  EXPECT_EQ(audio().countPlays("Sounds/tvlayer.wav"), 0);
}

TEST_F(GameMalfunctionTest, ARepairWhilePausedLeavesTheNextPromptFreeToWobble) {
  resetStandingStill();
  stepUntilBroken();
  layer_->pauseGame(nullptr, true);
  shakeSevenTimes();
  layer_->pauseGame(nullptr, false);
  ASSERT_TRUE(layer_->getTvOk());

  stepUntilBroken();
  EXPECT_FALSE(layer_->getShakeLabel()->isPaused());
  const float angle = layer_->getShakeLabel()->getRotation();
  step(5, kDt);
  EXPECT_NE(layer_->getShakeLabel()->getRotation(), angle);
}

}  // namespace
