/*
 * Tracks one touch at a time from press to release and activates the item it ends on.
 * onTouchBegan() picks the item and stores it in selectedItem_, moves switch its pressed look, and
 * the end or a cancel clears it. That pointer does not own the item, so the removal methods and
 * cleanup() reset it too. The listener is registered on the first entry and kept until cleanup,
 * while the align methods only position the children.
 */
#include "engine/scene/menu.h"

#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/event_listener_touch_one_by_one.h"
#include "engine/runtime/touch.h"
#include "engine/scene/menu_item.h"

namespace engine {

Ptr<Menu> Menu::create() {
  return Ptr<Menu>(new Menu());
}

Ptr<Menu> Menu::create(std::initializer_list<MenuItem*> items) {
  Ptr<Menu> menu = create();
  for (MenuItem* item : items) menu->addItem(item);
  return menu;
}

Menu::Menu() {
  const Size win = Director::getInstance()->getWinSize();
  setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
}

void Menu::addItem(MenuItem* item) {
  if (item) addChild(item);
}

void Menu::removeChild(Node* child, bool cleanup) {
  // Forgotten before the base call, which may release the last reference to the item.
  if (child == selectedItem_) selectedItem_ = nullptr;
  Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildren(bool cleanup) {
  selectedItem_ = nullptr;
  Layer::removeAllChildren(cleanup);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
  // Starting at -padding cancels the one padding too many that the loop adds. Heights 40 and 20
  // with padding 5 give 65, so the items' centres land at 12.5 and -22.5.
  float height = -padding;
  for (const Ptr<Node>& child : children_) {
    height += child->getContentSize().height * child->getScaleY() + padding;
  }
  float y = height * 0.5f;
  for (const Ptr<Node>& child : children_) {
    const float h = child->getContentSize().height * child->getScaleY();
    child->setPosition(Vec2(0, y - h * 0.5f));
    y -= h + padding;
  }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
  float width = -padding;
  for (const Ptr<Node>& child : children_) {
    width += child->getContentSize().width * child->getScaleX() + padding;
  }
  // Widths 40 and 20 with padding 5 also total 65: x starts at -32.5 and the centres land at -12.5
  // and 22.5.
  float x = -width * 0.5f;
  for (const Ptr<Node>& child : children_) {
    const float w = child->getContentSize().width * child->getScaleX();
    child->setPosition(Vec2(x + w * 0.5f, 0));
    x += w + padding;
  }
}

void Menu::onEnter() {
  Layer::onEnter();
  // Leaving the scene without cleanup only pauses the listener, and Layer::onEnter() resumes it;
  // registering again would handle each touch twice.
  if (listening_) return;
  // Registered once; cleanup (or the menu's end) removes it.
  Ptr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](Touch* touch) { return onTouchBegan(touch); };
  listener->onTouchMoved = [this](Touch* touch) { onTouchMoved(touch); };
  listener->onTouchEnded = [this](Touch* touch) { onTouchEnded(touch); };
  listener->onTouchCancelled = [this](Touch* touch) { onTouchCancelled(touch); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                        this);
  listening_ = true;
}

void Menu::cleanup() {
  Layer::cleanup();  // removes the listener with the node's others
  // Lets a later onEnter() register a new listener.
  listening_ = false;
  selectedItem_ = nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
  // A second finger is refused while an item is held, so selectedItem_ belongs to a single touch.
  if (!enabled_ || selectedItem_ || !isVisibleInScene()) return false;
  MenuItem* item = itemForTouch(touch);
  if (!item) return false;  // not swallowed: the layers below get it
  selectedItem_ = item;
  item->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch) {
  if (!selectedItem_) return;
  // The item looks pressed only while the finger is over it.
  if (itemForTouch(touch) == selectedItem_) {
    if (!selectedItem_->isSelected()) selectedItem_->selected();
  } else if (selectedItem_->isSelected()) {
    selectedItem_->unselected();
  }
}

void Menu::onTouchEnded(Touch* touch) {
  if (!selectedItem_) return;
  Ptr<MenuItem> item = selectedItem_;  // the callback may remove it, or us
  Ptr<Menu> self = this;
  // Cleared before the callback runs, so whatever the callback does to the menu finds no item
  // still pressed.
  selectedItem_ = nullptr;
  item->unselected();
  // The hit test is repeated at the lift point: a finger that slid off, or onto an item lying
  // above, activates nothing.
  if (itemForTouch(touch) == item.get()) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
  if (!selectedItem_) return;
  selectedItem_->unselected();
  selectedItem_ = nullptr;
}

MenuItem* Menu::itemForTouch(Touch* touch) {
  const Vec2 local = convertToNodeSpace(touch->getLocation());
  // Reordering only marks the children dirty, so they are sorted here to make the reverse walk
  // match the drawing order.
  sortAllChildren();
  // Topmost first: the item drawn last wins where items overlap.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(it->get());
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    if (item->rect().containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::isVisibleInScene() const {
  for (const Node* n = this; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return true;
}

}  // namespace engine
