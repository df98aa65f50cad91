#include "engine/runtime/event_dispatcher.h"

#include <algorithm>
#include <memory>

#include "engine/core/assert.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_listener_acceleration.h"
#include "engine/runtime/event_listener_touch_one_by_one.h"
#include "engine/runtime/touch.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

using TouchListener = EventListenerTouchOneByOne;

// A finger that is down, with the listeners that claimed it. A finger that
// is lifted keeps its entry (down false), its touch object and its list's
// room for the next one, so that taps allocate nothing.
struct ActiveTouch {
  int id = 0;
  bool down = false;
  Ptr<Touch> touch;
  std::vector<Ptr<TouchListener>> claimed;
};

// A listener may hear an event only while it is registered, enabled,
// unpaused and its node is part of the running scene.
bool canHear(const EventListener& listener) {
  return listener.isRegistered() && listener.isEnabled() && !listener.isPaused() &&
         listener.getNode() && listener.getNode()->isRunning();
}

template <typename Fn>
void forNodeAndDescendants(Node* node, bool recursive, Fn fn) {
  fn(node);
  if (!recursive) return;
  for (const Ptr<Node>& child : node->getChildren()) forNodeAndDescendants(child.get(), true, fn);
}

}  // namespace

struct EventDispatcher::Impl {
  std::vector<Ptr<EventListener>> listeners;  // in registration order
  std::vector<ActiveTouch> touches;
  // Scratch storage reused from touch to touch.
  std::vector<Ptr<TouchListener>> candidates;
  std::vector<Ptr<EventListener>> snapshot;
  std::vector<std::vector<Node*>> sortedChildren;  // one per depth of the walk

  ActiveTouch* findTouch(int id) {
    for (ActiveTouch& t : touches) {
      if (t.down && t.id == id) return &t;
    }
    return nullptr;
  }

  // The finger's entry, taking a lifted one's (or a new one) when it is not down.
  ActiveTouch& entryFor(int id) {
    if (ActiveTouch* active = findTouch(id)) return *active;
    for (ActiveTouch& t : touches) {
      if (!t.down) return t;
    }
    return touches.emplace_back();
  }

  void appendTouchListenersOf(Node* node) {
    for (const Ptr<EventListener>& l : listeners) {
      if (l->getNode() == node && l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        candidates.push_back(Ptr<TouchListener>(static_cast<TouchListener*>(l.get())));
      }
    }
  }

  // The node's children in draw order: by local z, ties in order of addition
  // (the children vector keeps that order among equal z). Insertion sort into
  // a per-depth buffer: stable and allocation-free once the buffers grew.
  std::vector<Node*>& childrenInDrawOrder(Node* node, size_t depth) {
    if (sortedChildren.size() <= depth) sortedChildren.resize(depth + 1);
    std::vector<Node*>& out = sortedChildren[depth];
    out.clear();
    for (const Ptr<Node>& child : node->getChildren()) {
      out.push_back(child.get());
      for (size_t i = out.size() - 1;
           i > 0 && out[i - 1]->getLocalZOrder() > out[i]->getLocalZOrder(); --i) {
        std::swap(out[i - 1], out[i]);
      }
    }
    return out;
  }

  // Walks the scene from the top-most drawn node down (the reverse of the
  // draw order: children with z >= 0 above their parent, z < 0 below it),
  // collecting touch listeners on the way.
  void collectTopMostFirst(Node* node, size_t depth) {
    // Index into the per-depth buffer each time: deeper levels may grow the
    // outer vector and move the buffers.
    size_t i = childrenInDrawOrder(node, depth).size();
    while (i > 0 && sortedChildren[depth][i - 1]->getLocalZOrder() >= 0) {
      --i;
      collectTopMostFirst(sortedChildren[depth][i], depth + 1);
    }
    appendTouchListenersOf(node);
    while (i > 0) {
      --i;
      collectTopMostFirst(sortedChildren[depth][i], depth + 1);
    }
  }

  // Delivers the last event of a touch to its claimers and forgets the touch.
  void finishTouch(int id, const Vec2& location,
                   std::function<void(Touch*)> EventListenerTouchOneByOne::*which) {
    ActiveTouch* active = findTouch(id);
    if (!active) return;
    active->touch->moveTo(location);
    Ptr<Touch> touch = active->touch;
    candidates.assign(active->claimed.begin(), active->claimed.end());
    active->down = false;
    active->claimed.clear();
    for (const Ptr<TouchListener>& listener : candidates) {
      const auto& callback = (*listener).*which;
      if (canHear(*listener) && callback) callback(touch.get());
    }
    candidates.clear();
  }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {
  // Room made up front for a scene's listeners, so that neither the first
  // touch nor the first shake of a run allocates.
  constexpr size_t kListenersReserved = 64;
  impl_->candidates.reserve(kListenersReserved);
  impl_->snapshot.reserve(kListenersReserved);
  impl_->touches.reserve(4);
}

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  ENGINE_ASSERT(listener && node, "a listener needs a listener object and a node");
  ENGINE_ASSERT(!listener->isRegistered(), "a listener is registered once");
  listener->setNode(node);
  listener->setRegistered(true);
  // A listener added while its node is paused stays paused with it.
  listener->setPaused(node->isPaused());
  impl_->listeners.push_back(Ptr<EventListener>(listener));
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->isRegistered()) return;
  listener->setRegistered(false);
  // A delivery in progress holds its own references, so erasing is safe.
  std::erase_if(impl_->listeners,
                [listener](const Ptr<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  forNodeAndDescendants(node, recursive, [this](Node* n) {
    std::erase_if(impl_->listeners, [n](const Ptr<EventListener>& l) {
      if (l->getNode() != n) return false;
      l->setRegistered(false);
      return true;
    });
  });
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
  forNodeAndDescendants(node, recursive, [this](Node* n) {
    for (const Ptr<EventListener>& l : impl_->listeners) {
      if (l->getNode() == n) l->setPaused(true);
    }
  });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
  forNodeAndDescendants(node, recursive, [this](Node* n) {
    for (const Ptr<EventListener>& l : impl_->listeners) {
      if (l->getNode() == n) l->setPaused(false);
    }
  });
}

void EventDispatcher::removeAllEventListeners() {
  for (const Ptr<EventListener>& l : impl_->listeners) l->setRegistered(false);
  impl_->listeners.clear();
  impl_->touches.clear();
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
  if (!enabled_) return;
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!scene) return;

  ActiveTouch* active = &impl_->entryFor(id);
  active->id = id;
  active->down = true;
  // The touch object is taken again only when nothing else holds it.
  if (active->touch && active->touch->getReferenceCount() == 1) {
    active->touch->restart(id, location);
  } else {
    active->touch = makeRef<Touch>(id, location);
  }
  active->claimed.clear();

  impl_->candidates.clear();
  impl_->collectTopMostFirst(scene, 0);
  // The candidates hold references, so a callback may remove listeners, nodes
  // or the scene without pulling the list from under this loop.
  Ptr<Touch> touch = active->touch;
  for (size_t i = 0; i < impl_->candidates.size(); ++i) {
    Ptr<TouchListener> listener = impl_->candidates[i];
    if (!canHear(*listener) || !listener->onTouchBegan) continue;
    if (!listener->onTouchBegan(touch.get())) continue;
    // The callback may have dispatched or removed touches: look ours up again.
    if (ActiveTouch* again = impl_->findTouch(id); again && again->touch == touch) {
      again->claimed.push_back(listener);
    }
    if (listener->isSwallowTouches()) break;
  }
  impl_->candidates.clear();
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
  if (!enabled_) return;
  ActiveTouch* active = impl_->findTouch(id);
  if (!active) return;
  active->touch->moveTo(location);
  Ptr<Touch> touch = active->touch;
  // Copy the claimers into the scratch list: a callback may end this touch.
  impl_->candidates.assign(active->claimed.begin(), active->claimed.end());
  for (const Ptr<TouchListener>& listener : impl_->candidates) {
    if (canHear(*listener) && listener->onTouchMoved) listener->onTouchMoved(touch.get());
  }
  impl_->candidates.clear();
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
  if (!enabled_) return;
  impl_->finishTouch(id, location, &EventListenerTouchOneByOne::onTouchEnded);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
  if (!enabled_) return;
  impl_->finishTouch(id, location, &EventListenerTouchOneByOne::onTouchCancelled);
}

void EventDispatcher::dispatchAcceleration(const Acceleration& sample) {
  impl_->snapshot.assign(impl_->listeners.begin(), impl_->listeners.end());
  for (const Ptr<EventListener>& l : impl_->snapshot) {
    if (l->getType() != EventListener::Type::ACCELERATION || !canHear(*l)) continue;
    auto* listener = static_cast<EventListenerAcceleration*>(l.get());
    if (listener->onAcceleration) listener->onAcceleration(sample);
  }
  impl_->snapshot.clear();
}

}  // namespace engine
