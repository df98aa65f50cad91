// A click on the SDL backend whose press and release arrive in one event
// poll, before the frame that follows them, still makes the runner jump.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"
#include "game/game_fixture.h"
#include "game/game_layer.h"
#include "player/player.h"

namespace {

using game::testing::resolutionFor;

// A game scene on the SDL backend (offscreen driver, software renderer,
// silent audio) with a 683x384 frame, set up as the game's start-up
// leaves it.
class SdlTapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance()->reset();
    engine::SdlBackend::Options options;
    options.frameSize = kFrame;
    options.offscreen = true;
    options.audio = false;
    options.vsync = false;
    backend_ = std::make_unique<engine::SdlBackend>(options);
    backend_->install();
    ASSERT_TRUE(backend_->open());
    const engine::Size design = resolutionFor(kFrame).design;
    view_ = engine::GLView::create("test");
    view_->setDesignResolutionSize(design.width, design.height,
                                   engine::ResolutionPolicy::NO_BORDER);
    engine::Director::getInstance()->setOpenGLView(view_);
    game::testing::prepareGame(resolutionFor(kFrame), dataDir_, 7);
    if (HasFatalFailure()) return;
    GameLayer::setSeedOverride(7);
    scene_ = GameLayer::scene();
    layer_ = dynamic_cast<GameLayer*>(scene_->getChildByTag(GameLayer::kTag));
    ASSERT_NE(layer_, nullptr);
    engine::Director::getInstance()->runWithScene(scene_);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  void TearDown() override {
    layer_ = nullptr;
    scene_ = nullptr;
    GameLayer::setSeedOverride(std::nullopt);
    engine::Director::getInstance()->reset();
    backend_.reset();
    game::testing::finishGame(dataDir_);
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepFrame(1.0 / 60.0);
  }

  static void pushMouse(uint32_t type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }

  static constexpr engine::Size kFrame{683, 384};
  std::unique_ptr<engine::SdlBackend> backend_;
  engine::Ptr<engine::GLView> view_;
  std::string dataDir_;
  engine::Ptr<engine::Scene> scene_;
  GameLayer* layer_ = nullptr;
};

TEST_F(SdlTapTest, AClickPressedAndReleasedInOnePollJumps) {
  step();
  layer_->introCallback(nullptr, 0);  // "GO!": no need to draw the countdown
  ASSERT_TRUE(layer_->isGamePlay());
  Player* runner = layer_->getPlayer();
  runner->setMaxSpeed(0.0f);  // the runner stays on the start roof
  step(30);
  ASSERT_EQ(runner->getState(), PlayerState::RUNNING);
  const float roof = runner->getPositionY();

  // Low in the middle of the window, away from every button.
  pushMouse(SDL_MOUSEBUTTONDOWN, 341, 350);
  pushMouse(SDL_MOUSEBUTTONUP, 341, 350);
  ASSERT_TRUE(backend_->pollEvents());
  EXPECT_TRUE(runner->getJumping()) << "the impulse waits for the next step";

  float top = roof;
  for (int i = 0; i < 60; ++i) {
    step();
    top = std::max(top, runner->getPositionY());
  }
  EXPECT_GT(top, roof) << "the runner left the roof";
  EXPECT_EQ(runner->getState(), PlayerState::RUNNING) << "and came back down on it";
}

}  // namespace
