/*
 * Checks how touches reach layers and menu items, and how a menu places its items. Layers and item
 * callbacks write to one shared log, so its contents show who got a touch, in what order, and who
 * was passed over. The touch tests put listeners and menus into the running scene, send touches
 * through the headless backend and compare the log, clearing it before a tap whose entries must
 * stand alone. The last two tests only read positions and boxes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/event_listener_touch_one_by_one.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_image.h"
#include "engine/scene/sprite.h"
#include "scene_fixture.h"

namespace engine::testing {
namespace {

// The design is 1366 x 768; a menu stands at its centre, (683, 384).
class SceneMenuTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Both pictures are 100 x 40, so a lone item at the menu's centre covers (633, 364) to (733,
    // 404).
    writePng("button.png", 100, 40);
    writePng("button_down.png", 100, 40);
  }

  // A layer whose listener claims every touch and writes `name` to the log.
  Layer* listeningLayer(const std::string& name, int z, bool swallow = false) {
    Ptr<Layer> layer = Layer::create();
    // The scene keeps the layer alive, which is why a plain pointer can be returned.
    scene_->addChild(layer, z);
    Ptr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [this, name](Touch*) {
      log_.push_back(name);
      // Claiming is not swallowing: with swallow false the touch goes on to the next listener, so
      // one tap can log several layers.
      return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          layer);
    return layer;
  }

  Ptr<MenuItemImage> button(const std::string& name) {
    return MenuItemImage::create("button.png", "button_down.png", [this, name](Ref* sender) {
      log_.push_back("tap " + name);
      sender_ = sender;
    });
  }

  void tap(const Vec2& down, const Vec2& up) {
    // Both events carry the same touch id, which ties the lift to the press.
    backend_.touchDown(1, down);
    backend_.touchUp(1, up);
  }

  std::vector<std::string> log_;
  // Holds no reference; it is only compared with the item's address.
  Ref* sender_ = nullptr;
};

TEST_F(SceneMenuTest, TouchesReachTheTopmostNodeFirst) {
  Layer* low = listeningLayer("low", 0);
  listeningLayer("high", 1);
  tap({10, 10}, {10, 10});
  EXPECT_EQ(log_, (std::vector<std::string>{"high", "low"}));

  log_.clear();
  low->setLocalZOrder(2);
  // Lets a frame pass after the reorder, before the second tap checks the new order.
  step();
  tap({10, 10}, {10, 10});
  EXPECT_EQ(log_, (std::vector<std::string>{"low", "high"}));
}

TEST_F(SceneMenuTest, MenuSwallowsTouchesOnItsItemsOnly) {
  listeningLayer("layer", 0);
  Ptr<MenuItemImage> play = button("play");
  Ptr<Menu> menu = Menu::create({play.get()});
  // The menu lies above the layer, so it gets the touch first and can keep it from the layer.
  scene_->addChild(menu, 1);

  tap({683, 384}, {683, 384});  // on the item
  EXPECT_EQ(log_, (std::vector<std::string>{"tap play"}));
  EXPECT_EQ(sender_, play.get());

  log_.clear();
  tap({10, 10}, {10, 10});  // beside it: the layer below gets it
  EXPECT_EQ(log_, (std::vector<std::string>{"layer"}));
}

TEST_F(SceneMenuTest, CallbackRunsOnlyWhenLiftedOverTheItemPressed) {
  Ptr<MenuItemImage> top = button("top");
  Ptr<MenuItemImage> bottom = button("bottom");
  Ptr<Menu> menu = Menu::create({top.get(), bottom.get()});
  menu->alignItemsVerticallyWithPadding(10);
  scene_->addChild(menu);
  // Two items of 40 and a gap of 10 make 90, centred on the menu: the top item's middle is at 45 -
  // 20 = 25 and the bottom one's at -25.
  const Vec2 onTop(683, 384 + 25), onBottom(683, 384 - 25);

  backend_.touchDown(1, onTop);
  EXPECT_TRUE(top->isSelected());
  EXPECT_FALSE(top->getNormalImage()->isVisible());
  EXPECT_TRUE(top->getSelectedImage()->isVisible());
  // Lifting over another item runs neither callback, not the pressed item's nor that of the one
  // under the finger, and still ends the selection.
  backend_.touchUp(1, onBottom);
  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(top->isSelected());
  EXPECT_TRUE(top->getNormalImage()->isVisible());

  // Sliding off and back onto the pressed item still counts.
  backend_.touchDown(1, onTop);
  backend_.touchMove(1, {10, 10});
  EXPECT_FALSE(top->isSelected());
  backend_.touchMove(1, onTop);
  backend_.touchUp(1, onTop);
  EXPECT_EQ(log_, (std::vector<std::string>{"tap top"}));
}

TEST_F(SceneMenuTest, DisabledOrHiddenMenusIgnoreTouches) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each is given all
    // three nodes and changes one.
    void (*apply)(Node* holder, Menu* menu, MenuItem* item);
  };
  const Case cases[] = {
      {"item disabled", [](Node*, Menu*, MenuItem* item) { item->setEnabled(false); }},
      {"item hidden", [](Node*, Menu*, MenuItem* item) { item->setVisible(false); }},
      {"menu disabled", [](Node*, Menu* menu, MenuItem*) { menu->setEnabled(false); }},
      {"ancestor hidden", [](Node* holder, Menu*, MenuItem*) { holder->setVisible(false); }},
  };
  listeningLayer("layer", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    Ptr<Node> holder = Node::create();
    Ptr<MenuItemImage> item = button("item");
    Ptr<Menu> menu = Menu::create({item.get()});
    holder->addChild(menu);
    scene_->addChild(holder, 1);
    // Applied once the menu is in the running scene, so the change has to take effect on a live
    // menu.
    c.apply(holder, menu, item);
    tap({683, 384}, {683, 384});
    EXPECT_EQ(log_, (std::vector<std::string>{"layer"}));  // not swallowed, no callback
    // A menu left behind would lie under the same point as the next case's and could affect its
    // result.
    holder->removeFromParent();
  }
}

TEST_F(SceneMenuTest, ItemsStackTopToBottomByScaledHeight) {
  Ptr<MenuItemImage> a = button("a");
  Ptr<MenuItemImage> b = button("b");
  Ptr<MenuItemImage> c = button("c");
  b->setScaleY(2);
  Ptr<Menu> menu = Menu::create({a.get(), b.get(), c.get()});
  EXPECT_EQ(a->getPosition(), Vec2(0, 0));  // until placed
  EXPECT_EQ(a->getContentSize(), Size(100, 40));
  EXPECT_EQ(a->getNormalImage()->getBoundingBox(), Rect(0, 0, 100, 40));  // fills the item
  menu->alignItemsVerticallyWithPadding(5);
  // Heights 40 + 80 + 40 and two gaps of 5: 170 in all, centred on 0.
  EXPECT_FLOAT_EQ(a->getPositionY(), 65);
  // The top of a is at 85, so its middle is 85 - 20 = 65. After the gap b runs from 40 down to
  // -40, and c starts at -45 with its middle at -65.
  EXPECT_FLOAT_EQ(b->getPositionY(), 0);
  EXPECT_FLOAT_EQ(c->getPositionY(), -65);
  EXPECT_FLOAT_EQ(c->getPositionX(), 0);
}

TEST_F(SceneMenuTest, PicturesFillTheItemWhateverTheirAnchor) {
  Ptr<MenuItemImage> item = button("item");
  // The boxes are in the item's own space. An anchor of (1, 1) would shift a picture by its full
  // size, to (-100, -40), if its position did not make up for it.
  for (const Vec2 anchor : {Vec2(1, 1), Vec2(0, 1), Vec2(0.5f, 0.5f)}) {
    item->getNormalImage()->setAnchorPoint(anchor);
    item->getSelectedImage()->setAnchorPoint(anchor);
    EXPECT_EQ(item->getNormalImage()->getBoundingBox(), Rect(0, 0, 100, 40));
    EXPECT_EQ(item->getSelectedImage()->getBoundingBox(), Rect(0, 0, 100, 40));
  }
}

}  // namespace
}  // namespace engine::testing
