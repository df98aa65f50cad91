#pragma once

#include <optional>

#include "engine/backend/headless/headless_audio.h"
#include "engine/runtime/director.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/menu_item.h"
#include "game/game_fixture.h"
#include "game/game_layer.h"

namespace game::testing {

// The title screen, the tutorial and the noise transition on the headless
// backend: screens are made the running scene without a fade, buttons are
// pressed by touches at their centres, and a scene change is read off the
// fade the director runs.
class MenuScreenTest : public GameTest {
 protected:
  using GameTest::GameTest;

  void SetUp() override {
    GameTest::SetUp();
    GameLayer::setSeedOverride(kSeed);  // a run opened from a menu is repeatable
  }

  void TearDown() override {
    GameLayer::setSeedOverride(std::nullopt);
    GameTest::TearDown();
  }

  // Makes `scene` the running one at once and runs one frame of dt 0, so its
  // per-frame steps start on the next frame.
  void show(engine::Scene* scene) {
    engine::Director::getInstance()->replaceScene(scene);
    step(1, 0.0);
  }

  // A tap at the centre of the item, as the player would make it.
  void press(engine::MenuItem* item) {
    const engine::Rect box = item->rect();
    const engine::Vec2 centre =
        item->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY()));
    backend_.touchDown(1, centre);
    backend_.touchUp(1, centre);
  }

  // The fade the running scene is; null when no scene change is under way.
  static engine::TransitionFade* runningFade() {
    return dynamic_cast<engine::TransitionFade*>(
        engine::Director::getInstance()->getRunningScene());
  }

  engine::HeadlessAudio& audio() { return backend_.getHeadlessAudio(); }

  int count(engine::HeadlessAudio::Event::Kind kind) {
    int n = 0;
    for (const auto& event : backend_.getHeadlessAudio().events()) n += event.kind == kind;
    return n;
  }
};

}  // namespace game::testing
