#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/scene/label.h"
#include "game/game_fixture.h"
#include "player/player.h"
#include "terrain/patterns.h"
#include "terrain/terrain.h"

namespace game::testing {

// A test scene with what the enemies live among, as the game screen builds
// it but without the game layer: a terrain, the enemy manager, the runner and
// six points labels lent to the manager. The window is 683 x 384 (W x H).
// The loading screen's animations are in the animation cache (GameTest),
// and the process-wide type bag is put back as it was after each test.
class EnemyTest : public GameTest {
 protected:
  EnemyTest() : GameTest(engine::Size(683, 384)) {}

  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    savedPatterns_ = pattern_lists::_enemiesPatterns;

    terrain_ = Terrain::create();
    ASSERT_TRUE(terrain_);
    scene_->addChild(terrain_);
    manager_ = EnemyManager::create();
    ASSERT_TRUE(manager_);
    scene_->addChild(manager_, 1);
    player_ = Player::create();
    ASSERT_TRUE(player_);
    scene_->addChild(player_, 2);
    for (int i = 0; i < 6; ++i) {
      engine::Ptr<engine::Label> label = engine::Label::createWithBMFont("font.fnt", "+10");
      ASSERT_TRUE(label);
      label->setVisible(false);
      scene_->addChild(label, 3);
      labels_.push_back(label.get());
    }
    manager_->setLabelsReference(labels_);
    manager_->setEnemyDeathDuration(1.0f);
    step();  // everything enters the running scene
    audio().clearEvents();
  }

  void TearDown() override {
    labels_.clear();
    player_ = nullptr;
    manager_ = nullptr;
    terrain_ = nullptr;
    pattern_lists::_enemiesPatterns = savedPatterns_;
    GameTest::TearDown();
  }

  static engine::SpriteFrame* frame(const std::string& name) {
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  }

  engine::HeadlessAudio& audio() { return backend_.getHeadlessAudio(); }

  // How many times the effect was played since the last clearEvents().
  int played(const std::string& file) {
    const auto& events = audio().events();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
      return e.kind == engine::HeadlessAudio::Event::Kind::PLAY_EFFECT && e.file == file;
    }));
  }

  int stopAllCount() {
    const auto& events = audio().events();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](const auto& e) {
      return e.kind == engine::HeadlessAudio::Event::Kind::STOP_ALL_EFFECTS;
    }));
  }

  float W() const { return 683.0f; }
  float H() const { return 384.0f; }

  std::vector<int> savedPatterns_;
  engine::Ptr<Terrain> terrain_;
  engine::Ptr<EnemyManager> manager_;
  engine::Ptr<Player> player_;
  std::vector<engine::Label*> labels_;  // children of the scene
};

}  // namespace game::testing
