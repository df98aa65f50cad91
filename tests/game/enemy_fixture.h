#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "engine/assets/animation.h"
#include "engine/assets/animation_cache.h"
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
// The enemy animations of the loading screen are in the animation cache,
// and the process-wide type bag is put back as it was after each test.
class EnemyTest : public GameTest {
 protected:
  EnemyTest() : GameTest(engine::Size(683, 384)) {}

  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    savedPatterns_ = pattern_lists::_enemiesPatterns;
    addEnemyAnimations();
    if (HasFatalFailure()) return;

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
    for (const char* name : {"Enemy1", "Enemy2", "Enemy3", "Enemy4", "Hit"}) {
      engine::AnimationCache::getInstance()->removeAnimation(name);
    }
    pattern_lists::_enemiesPatterns = savedPatterns_;
    GameTest::TearDown();
  }

  // The loading screen's enemy loops and the hit spark: same frames, delays
  // and loops.
  static void addEnemyAnimations() {
    constexpr uint32_t kEndless = engine::Animation::kEndless;
    struct Entry {
      const char* name;
      std::vector<std::string> frames;
      float delay;
      uint32_t loops;
    } entries[] = {
        {"Enemy1",
         {"Enemy1Idle1.png", "Enemy1Idle2.png", "Enemy1Idle3.png", "Enemy1Idle2.png"},
         0.0875f,
         kEndless},
        {"Enemy2",
         {"Enemy2Idle1.png", "Enemy2Idle2.png", "Enemy2Idle3.png", "Enemy2Idle2.png"},
         0.075f,
         kEndless},
        {"Enemy3",
         {"Enemy3Idle1.png", "Enemy3Idle2.png", "Enemy3Idle3.png", "Enemy3Idle2.png"},
         0.075f,
         kEndless},
        {"Enemy4",
         {"Enemy4Idle1.png", "Enemy4Idle2.png", "Enemy4Idle3.png"},
         7.0f / 60.0f,
         kEndless},
        {"Hit",
         {"hit_1.png", "hit_2.png", "hit_3.png", "hit_4.png", "hit_5.png", "hit_6.png"},
         1.0f / 30.0f,
         1},
    };
    for (const Entry& entry : entries) {
      engine::Ptr<engine::Animation> animation = engine::Animation::create();
      for (const std::string& name : entry.frames) {
        engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        animation->addSpriteFrame(frame);
      }
      animation->setDelayPerUnit(entry.delay);
      animation->setRestoreOriginalFrame(false);
      animation->setLoops(entry.loops);
      engine::AnimationCache::getInstance()->addAnimation(animation, entry.name);
    }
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
