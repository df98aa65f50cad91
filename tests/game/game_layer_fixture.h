#pragma once

#include <optional>

#include "engine/backend/headless/headless_audio.h"
#include "engine/runtime/director.h"
#include "game/game_fixture.h"
#include "game/game_layer.h"
#include "player/player.h"
#include "terrain/terrain.h"

namespace game::testing {

// A running game scene (tag 1, its GameLayer tag 1) on the headless backend,
// seeded with GameTest::kSeed, after its first frame.
class GameLayerTest : public GameTest {
 protected:
  using GameTest::GameTest;

  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    GameLayer::setSeedOverride(kSeed);
    beforeScene();
    if (HasFatalFailure()) return;
    startScene();
  }

  // Runs after the engine is set up and before the game scene is made.
  virtual void beforeScene() {}

  void TearDown() override {
    layer_ = nullptr;
    gameScene_ = nullptr;
    GameLayer::setSeedOverride(std::nullopt);
    GameTest::TearDown();
  }

  // Replaces the running scene with a new game scene and runs one frame.
  void startScene() {
    gameScene_ = GameLayer::scene();
    layer_ = dynamic_cast<GameLayer*>(gameScene_->getChildByTag(GameLayer::kTag));
    ASSERT_NE(layer_, nullptr);
    engine::Director::getInstance()->replaceScene(gameScene_);
    step();
  }

  // Steps frames of dt until the countdown says "GO!" (at most 10 s).
  void stepUntilPlaying(double dt = 1.0 / 60.0) {
    for (int i = 0; i < static_cast<int>(10.0 / dt) && !layer_->isGamePlay(); ++i) step(1, dt);
    ASSERT_TRUE(layer_->isGamePlay());
  }

  // A touch away from every button (the lower right of the screen).
  engine::Vec2 freeSpot() const {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    return engine::Vec2(director->getVisibleOrigin().x + 0.95f * visible.width,
                        0.05f * visible.height);
  }
  void touchDown() { backend_.touchDown(1, freeSpot()); }
  void touchUp() { backend_.touchUp(1, freeSpot()); }

  engine::HeadlessAudio& audio() { return backend_.getHeadlessAudio(); }
  Player* player() const { return layer_->getPlayer(); }

  engine::Ptr<engine::Scene> gameScene_;
  GameLayer* layer_ = nullptr;  // the scene's child
};

}  // namespace game::testing
