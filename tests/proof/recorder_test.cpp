// The recorder's ways out: a session that stops between a frame's input and
// its step (Escape, closing the window) leaves no line of that frame and an
// end line for the frames played; a recording that cannot be written says
// so instead of ending as if all went well.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <memory>
#include <string>

#include "engine_input.h"
#include "play_session.h"
#include "proof/proof_fixture.h"
#include "replay_recorder.h"
#include "sdl/sdl_fixture.h"
#include "sdl_recording_tap.h"

namespace {

// Run once with the Escape key, once with the window's close.
class RecorderQuitTest : public engine::testing::SdlTest,
                         public ::testing::WithParamInterface<bool> {
 protected:
  RecorderQuitTest() : SdlTest(engine::Size(480, 320), engine::Size(480, 320)) {}

  static void pushMouse(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = 240;
    e.button.y = 160;
    SDL_PushEvent(&e);
  }

  static void pushQuit(bool escape) {
    SDL_Event e{};
    if (escape) {
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_ESCAPE;
      e.key.state = SDL_PRESSED;
    } else {
      e.type = SDL_QUIT;
    }
    SDL_PushEvent(&e);
  }
};

TEST_P(RecorderQuitTest, AQuitBetweenInputAndStepLeavesAnEndingForTheFramesPlayed) {
  proof::TempDir dir;
  const std::string file = dir.file("quit.replay");
  EngineInput engine;
  ReplayRecorder recorder(engine);
  std::string error;
  ASSERT_TRUE(recorder.open(file, Replay::Header{}, error)) << error;
  SdlRecordingTap tap(recorder);
  backend_->setInputTap(&tap);
  PlaySession::Options options;
  options.paced = false;
  options.recorder = &recorder;
  options.afterFrame = [](uint64_t played) {
    if (played == 20) pushMouse(SDL_MOUSEBUTTONDOWN);
    if (played == 21) pushMouse(SDL_MOUSEBUTTONUP);
    // The next poll holds a touch and then the quit, in a frame that is
    // never stepped.
    if (played == 30) {
      pushMouse(SDL_MOUSEBUTTONDOWN);
      pushQuit(GetParam());
    }
    return true;
  };
  PlaySession session(*backend_, options);
  EXPECT_EQ(session.run(), 30u);
  ASSERT_TRUE(recorder.finish(session.ending(), error)) << error;
  backend_->setInputTap(nullptr);

  Replay replay;
  ASSERT_TRUE(Replay::read(file, replay, error)) << error;
  ASSERT_TRUE(replay.ending.present);
  EXPECT_EQ(replay.ending.frames, 30u);
  EXPECT_EQ(replay.length(), 30u) << "a line speaks of a frame that never played";
  ASSERT_EQ(replay.events.size(), 2u);
  EXPECT_EQ(replay.events[0].frame, 20u);
  EXPECT_EQ(replay.events[1].frame, 21u);
}

INSTANTIATE_TEST_SUITE_P(EscapeAndClose, RecorderQuitTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& quit) {
                           return quit.param ? "Escape" : "WindowClosed";
                         });

// The failing write of a long session, made in this process with a file
// size limit, since no disk here fills on demand. A full device at the
// start is the host's own test below.
TEST(Recorder, AWriteThatFailsInPlayIsReportedAndEndsTheRecording) {
  proof::TempDir dir;
  const std::string file = dir.file("limited.replay");
  struct Sink : InputSink {
    void touchDown(int, const engine::Vec2&) override {}
    void touchMove(int, const engine::Vec2&) override {}
    void touchUp(int, const engine::Vec2&) override {}
    void touchCancel(int, const engine::Vec2&) override {}
    void accelerate(double, double, double) override {}
    void background() override {}
    void foreground() override {}
  } sink;
  ReplayRecorder recorder(sink);
  std::string error;
  ASSERT_TRUE(recorder.open(file, Replay::Header{}, error)) << error;

  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);  // a write past the limit then fails with EFBIG
  rlimit limit = saved;
  limit.rlim_cur = 8192;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  uint64_t frame = 0;
  for (; frame < 10000 && !recorder.failed(); ++frame) {
    recorder.beginFrame(frame, 1.0 / 60.0 + static_cast<double>(frame % 2) * 1e-3);
    recorder.touchMove(0, engine::Vec2(100, 200));
    recorder.framePlayed();
  }
  const bool finished = recorder.finish(Replay::Ending{true, frame, 0, -1, 0}, error);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_LT(frame, 10000u) << "the failure was never seen";
  EXPECT_FALSE(finished);
  EXPECT_NE(error.find("--record " + file + ": cannot write the recording: File too large"),
            std::string::npos)
      << error;
}

}  // namespace
