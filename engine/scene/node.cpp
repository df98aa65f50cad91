#include "engine/scene/node.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/core/assert.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/scheduler.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite_batch_node.h"

namespace engine {
namespace {

// Engine-wide counter: every addition (and reorder) gets the next number, so
// children with equal z keep the order in which they arrived.
uint32_t gNextOrderOfArrival = 1;

ActionManager* actionManager() {
  return Director::getInstance()->getActionManager();
}
Scheduler* scheduler() {
  return Director::getInstance()->getScheduler();
}
EventDispatcher* eventDispatcher() {
  return Director::getInstance()->getEventDispatcher();
}

bool drawsBefore(const Ptr<Node>& lhs, const Ptr<Node>& rhs) {
  if (lhs->getLocalZOrder() != rhs->getLocalZOrder()) {
    return lhs->getLocalZOrder() < rhs->getLocalZOrder();
  }
  return lhs->getOrderOfArrival() < rhs->getOrderOfArrival();
}

}  // namespace

// Entering, leaving and the end of a transition walk the children in place
// rather than over a copy: a copy of thousands of children costs a pass of
// count changes over all of them, twice, for a walk in which they seldom
// change. The walk's guarantees are a copy's: each child present when the walk
// began is reached once, in that order, unless it left first; a child added
// meanwhile is not reached (its addition entered it); and every child stays
// alive to the walk's end. Walks nest (a child's call may add a
// grandchild, or walk this node again), so they form a chain from walk_.
struct Node::ChildWalk {
  explicit ChildWalk(Node& parent) : node(&parent), outer(parent.walk_) { parent.walk_ = this; }
  ~ChildWalk() {
    if (node) node->walk_ = outer;
  }
  ChildWalk(const ChildWalk&) = delete;
  ChildWalk& operator=(const ChildWalk&) = delete;

  Node* node;         // null once the node has gone (its last reference let go in a call)
  ChildWalk* outer;   // a walk over the same children that began before this one
  bool kept = false;  // the children changed: the walk goes on over `children`
  std::vector<Ptr<Node>> children;
};

void Node::keepChildrenForWalks() {
  // Walks that already keep a copy come after those that do not: an outer
  // walk began before any inner one, so it was copied by the same change.
  for (ChildWalk* walk = walk_; walk && !walk->kept; walk = walk->outer) {
    walk->children = children_;
    walk->kept = true;
  }
}

template <typename Fn>
void Node::forEachChild(Fn call) {
  if (children_.empty()) return;
  ChildWalk walk(*this);
  for (size_t i = 0;; ++i) {
    if (!walk.node) return;
    const std::vector<Ptr<Node>>& children = walk.kept ? walk.children : children_;
    if (i >= children.size()) return;
    // No reference of its own: a child can only go once it left children_,
    // and the walk kept a copy holding it before that change.
    Node* child = children[i].get();
    if (child->parent_ == this) call(*child);
  }
}

Ptr<Node> Node::create() {
  return Ptr<Node>(new Node());
}

Node::Node() = default;

Node::~Node() {
  // The managers keep plain pointers to their targets: a node that dies
  // (say, never added to a scene) must not leave entries behind.
  // A walk over the children still going on (a child's call let go of the
  // last reference to this node) keeps them alive to its end, itself
  // reaching no further child.
  beforeChildrenChange();
  for (ChildWalk* walk = walk_; walk; walk = walk->outer) walk->node = nullptr;
  for (Ptr<Node>& child : children_) child->parent_ = nullptr;
  if (ActionManager* actions = actionManager()) actions->removeAllActionsFromTarget(this);
  if (Scheduler* steps = scheduler()) steps->unscheduleAllForTarget(this);
  if (EventDispatcher* events = eventDispatcher()) events->removeEventListenersForTarget(this);
}

// --- Hierarchy ---------------------------------------------------------------

void Node::addChild(Node* child) {
  ENGINE_ASSERT(child, "addChild with a null child");
  addChild(child, child->localZOrder_, child->tag_);
}

void Node::addChild(Node* child, int localZOrder) {
  ENGINE_ASSERT(child, "addChild with a null child");
  addChild(child, localZOrder, child->tag_);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  ENGINE_ASSERT(child, "addChild with a null child");
  ENGINE_ASSERT(child->parent_ == nullptr, "addChild of a node that already has a parent");
  ENGINE_ASSERT(child != this, "addChild of a node to itself");
  if (SpriteBatchNode* batch = SpriteBatchNode::enclosing(this)) batch->checkTextures(child);

  child->localZOrder_ = localZOrder;
  child->tag_ = tag;
  child->orderOfArrival_ = gNextOrderOfArrival++;
  child->parent_ = this;
  insertSorted(Ptr<Node>(child));

  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::insertSorted(Ptr<Node> child) {
  // The newest arrival goes after every sibling of the same z, so keeping the
  // vector sorted on insertion needs only an upper bound by z.
  beforeChildrenChange();
  if (reorderDirty_) {
    children_.push_back(std::move(child));
    return;
  }
  auto at = std::upper_bound(
      children_.begin(), children_.end(), child->localZOrder_,
      [](int z, const Ptr<Node>& sibling) { return z < sibling->getLocalZOrder(); });
  children_.insert(at, std::move(child));
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const Ptr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  Ptr<Node> keep = *it;  // alive until the end, whatever the callbacks do
  detachChild(child, cleanup);
  // The callbacks above may have changed the children: search again.
  it = std::find_if(children_.begin(), children_.end(),
                    [child](const Ptr<Node>& c) { return c.get() == child; });
  if (it != children_.end()) {
    beforeChildrenChange();
    children_.erase(it);
  }
}

void Node::detachChild(Node* child, bool cleanup) {
  if (running_) child->onExit();
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
}

void Node::removeChildByTag(int tag, bool cleanup) {
  removeChild(getChildByTag(tag), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  beforeChildrenChange();
  std::vector<Ptr<Node>> removed;
  removed.swap(children_);
  for (Ptr<Node>& child : removed) detachChild(child.get(), cleanup);
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
  for (const Ptr<Node>& child : children_) {
    if (child->tag_ == tag) return child.get();
  }
  return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
  ENGINE_ASSERT(child && child->parent_ == this, "reorderChild of a node that is not a child");
  // A reorder counts as a new arrival: the child goes last among its new
  // equals, as when it is added again.
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = gNextOrderOfArrival++;
  reorderDirty_ = true;
}

void Node::setLocalZOrder(int z) {
  if (parent_) {
    parent_->reorderChild(this, z);
  } else {
    localZOrder_ = z;
  }
}

void Node::sortAllChildren() {
  if (!reorderDirty_) return;
  beforeChildrenChange();
  // Keys are unique (z, arrival), so an unstable sort is exact and, unlike
  // stable_sort, never allocates.
  std::sort(children_.begin(), children_.end(), drawsBefore);
  reorderDirty_ = false;
}

// --- Geometry ----------------------------------------------------------------

void Node::setAnchorPoint(const Vec2& anchor) {
  anchorPoint_ = anchor;
  markTransformDirty();
}
Vec2 Node::getAnchorPointInPoints() const {
  return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}
void Node::setContentSize(const Size& size) {
  contentSize_ = size;
  markTransformDirty();
}
float Node::getScale() const {
  return scaleX_;
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
  markTransformDirty();
}

const AffineTransform& Node::getNodeToParentTransform() const {
  if (!transformDirty_) return nodeToParent_;
  // Scale and turn about the anchor, then put the anchor at the position:
  // translate(pivot) * rotate * scale * translate(-anchor), written out. A
  // node that ignores its anchor still turns about it, but its position is
  // where its (scaled) lower-left corner goes.
  // The turn first: nothing else is held across its sine and cosine.
  float cs = 1.0f, sn = 0.0f;
  if (rotation_ != 0.0f) AffineTransform::cosSinDegrees(rotation_, cs, sn);
  AffineTransform& t = nodeToParent_;
  if (rotation_ != 0.0f) {
    // Clockwise on a y-up screen: the turn by -rotation.
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
  } else {
    t.a = scaleX_;
    t.b = 0.0f;
    t.c = 0.0f;
    t.d = scaleY_;
  }
  const Vec2 anchor = getAnchorPointInPoints();
  Vec2 pivot = position_;
  if (ignoreAnchor_) pivot += Vec2(anchor.x * scaleX_, anchor.y * scaleY_);
  t.tx = t.a * -anchor.x + t.c * -anchor.y + pivot.x;
  t.ty = t.b * -anchor.x + t.d * -anchor.y + pivot.y;
  transformDirty_ = false;
  return nodeToParent_;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
  return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect(Vec2(), contentSize_));
}

// --- Appearance ------------------------------------------------------------------

void Node::setName(const std::string& name) {
  if (name_) {
    *name_ = name;
  } else {
    name_ = std::make_unique<std::string>(name);
  }
}

const std::string& Node::getName() const {
  static const std::string kNoName;
  return name_ ? *name_ : kNoName;
}

// --- Life in the running scene -------------------------------------------------

void Node::onEnter() {
  running_ = true;
  if (!paused_) resumeOwnWork();
  forEachChild([](Node& child) { child.onEnter(); });
}

void Node::onEnterTransitionDidFinish() {
  forEachChild([](Node& child) { child.onEnterTransitionDidFinish(); });
}

void Node::onExit() {
  forEachChild([](Node& child) { child.onExit(); });
  pauseOwnWork();
  running_ = false;
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  if (EventDispatcher* events = eventDispatcher()) events->removeEventListenersForTarget(this);
  for (const Ptr<Node>& child : children_) child->cleanup();
}

void Node::pause() {
  paused_ = true;
  pauseOwnWork();
}

void Node::resume() {
  paused_ = false;
  if (running_) resumeOwnWork();
}

void Node::pauseOwnWork() {
  actionManager()->pauseTarget(this);
  scheduler()->pauseTarget(this);
  eventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resumeOwnWork() {
  actionManager()->resumeTarget(this);
  scheduler()->resumeTarget(this);
  eventDispatcher()->resumeEventListenersForTarget(this);
}

bool Node::isWorkPaused() const {
  return !running_ || paused_;
}

// --- Actions -------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  ENGINE_ASSERT(action, "runAction with a null action");
  // Before the node enters, the action waits (paused) and starts with it.
  actionManager()->addAction(action, this, isWorkPaused());
  return action;
}

void Node::stopAllActions() {
  actionManager()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
  if (action) actionManager()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
  actionManager()->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
  actionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
  return actionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
  return actionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- Per-frame steps -------------------------------------------------------------

void Node::scheduleUpdate() {
  scheduler()->scheduleUpdate(this, isWorkPaused());
}
void Node::unscheduleUpdate() {
  scheduler()->unscheduleUpdate(this);
}
void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval) {
  scheduler()->schedule(std::move(callback), this, key, interval, isWorkPaused());
}

void Node::unschedule(const std::string& key) {
  scheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
  scheduler()->unscheduleAllForTarget(this);
}

// --- Drawing ---------------------------------------------------------------------

void Node::visit(DrawList& list, const AffineTransform& parentToWorld) {
  if (!visible_) return;
  const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
  if (children_.empty()) {
    draw(list, toWorld);
    return;
  }
  visitWithChildren(list, toWorld);
}

void Node::visitWithChildren(DrawList& list, const AffineTransform& toWorld) {
  if (reorderDirty_) sortAllChildren();
  const Ptr<Node>* child = children_.data();
  const Ptr<Node>* const end = child + children_.size();
  for (; child != end && (*child)->localZOrder_ < 0; ++child) (*child)->visit(list, toWorld);
  draw(list, toWorld);
  for (; child != end; ++child) (*child)->visit(list, toWorld);
}

void Node::draw(DrawList&, const AffineTransform&) {}

Scene* Node::getScene() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (auto* scene = dynamic_cast<const Scene*>(n)) return const_cast<Scene*>(scene);
  }
  return nullptr;
}

}  // namespace engine
