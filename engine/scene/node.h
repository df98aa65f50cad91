#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/affine_transform.h"
#include "engine/core/color.h"
#include "engine/core/rect.h"
#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/core/vec2.h"

namespace engine {

class Action;
class DrawList;
class Scene;

// The base of everything in the scene graph.
//
// Position is in the parent's space, measured from the parent's lower-left
// content corner. The anchor point is a fraction of the content size; layers
// and scenes ignore it (their position is their lower-left corner). Rotation is
// in degrees, positive clockwise. Opacity and colour apply to this node only.
//
// A node does nothing (no update, no actions, no listeners) until it is part of
// the running scene: actions run before that wait and start when it enters.
// pause()/resume() freeze and release this node's own actions, scheduled steps
// and listeners; they are not recursive. Hidden nodes keep running.
class Node : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  static Ptr<Node> create();
  ~Node() override;

  // --- Hierarchy. A parent owns its children. Children are drawn and
  // hit-tested in local z-order, ties in order of addition; z < 0 is drawn
  // before the parent, the rest after.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  // cleanup stops the child's actions and steps.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  Node* getChildByTag(int tag) const;  // may be null
  const std::vector<Ptr<Node>>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }  // may be null
  virtual void reorderChild(Node* child, int localZOrder);
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  // Breaks ties between siblings of equal z: larger arrived later.
  uint32_t getOrderOfArrival() const { return orderOfArrival_; }
  // Puts the children in (z, order of arrival) order if a reorder left them
  // out of it. Additions keep the order; visit() calls this before drawing.
  void sortAllChildren();

  // --- Geometry.
  // The geometry setters are plain (and inline): actions and the game call
  // them for many nodes every frame.
  void setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
  }
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  // The anchor in points: anchor point times content size.
  Vec2 getAnchorPointInPoints() const;
  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }
  void setScale(float scale) { setScale(scale, scale); }
  void setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformDirty_ = true;
  }
  void setScaleX(float scaleX) {
    scaleX_ = scaleX;
    transformDirty_ = true;
  }
  void setScaleY(float scaleY) {
    scaleY_ = scaleY;
    transformDirty_ = true;
  }
  float getScale() const;  // scale x; meaningful when x and y agree
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  void setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
  }
  float getRotation() const { return rotation_; }
  // Layers and scenes return true: their position is their lower-left corner.
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  void setIgnoreAnchorPointForPosition(bool ignore);

  // The content rectangle transformed into the parent's space (includes
  // scale and rotation).
  virtual Rect getBoundingBox() const;
  // Kept from one call to the next until a geometry setter changes it.
  const AffineTransform& getNodeToParentTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

  // --- Appearance.
  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(const Color3B& color) { color_ = color; }
  const Color3B& getColor() const { return color_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name);
  const std::string& getName() const;  // empty when none was given

  // --- Life in the running scene.
  bool isRunning() const { return running_; }
  // Called when this node (with its parent) becomes part of the running
  // scene, then for each child. Overrides must call the base.
  virtual void onEnter();
  // Called after the entering transition, if any, has finished.
  virtual void onEnterTransitionDidFinish();
  // Called when the node leaves the running scene, children first.
  // Overrides must call the base.
  virtual void onExit();
  // Stops this node's actions and steps and those of its children.
  virtual void cleanup();

  // --- Actions (run by the director's ActionManager).
  // Starts the action afresh on this node; returns it. Running an action that
  // already runs on this node restarts it.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);          // the first one with that tag
  void stopAllActionsByTag(int tag);      // every one with that tag
  Action* getActionByTag(int tag) const;  // may be null
  size_t getNumberOfRunningActions() const;

  // --- Per-frame steps (run by the director's Scheduler, in registration
  // order; added during a frame they start on the next one).
  void scheduleUpdate();  // calls update(dt) every frame
  void unscheduleUpdate();
  virtual void update(float dt);
  // A named per-frame callback; interval 0 means every frame, otherwise the
  // callback runs when at least interval seconds have passed since the last.
  void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0.0f);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();

  // Freezes / releases this node's actions, steps and listeners (not its
  // children's).
  virtual void pause();
  virtual void resume();
  bool isPaused() const { return paused_; }

  // --- Drawing. visit() is called with the parent's world transform and adds
  // this node and its children, in z-order, to the draw list. Nothing in the
  // draw path changes game state.
  virtual void visit(DrawList& list, const AffineTransform& parentToWorld);
  // Adds this node's own picture (none for a plain node).
  virtual void draw(DrawList& list, const AffineTransform& nodeToWorld);

  // The scene this node belongs to, or null.
  Scene* getScene() const;

 protected:
  Node();

  // The members come in the order the frame's walks read them (an action
  // moving or turning the node, then drawing it), so that a scene of
  // thousands of nodes touches as few cache lines of each as it can.
  //
  // Geometry: a change after construction goes through the setters, which
  // mark the cached node-to-parent transform stale. (A constructor may set
  // these directly: nothing has read the transform yet.)
  Vec2 position_;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float rotation_ = 0.0f;
  int localZOrder_ = 0;
  bool visible_ = true;
  bool ignoreAnchor_ = false;
  bool reorderDirty_ = false;
  bool running_ = false;
  bool paused_ = false;

 private:
  mutable bool transformDirty_ = true;
  mutable AffineTransform nodeToParent_;

 protected:
  int tag_ = INVALID_TAG;  // here, in the room the transform leaves before the children
  std::vector<Ptr<Node>> children_;
  Node* parent_ = nullptr;  // not owning
  Vec2 anchorPoint_;
  Size contentSize_;
  uint32_t orderOfArrival_ = 0;
  Color3B color_;
  uint8_t opacity_ = 255;  // right after the colour: a corner's Color4B is read in one go

 private:
  void markTransformDirty() { transformDirty_ = true; }

  // A walk over the children that their callbacks may change: it reads
  // children_ in place, and the first change during the walk hands it a
  // copy of the children as they were (see node.cpp).
  struct ChildWalk;
  template <typename Fn>
  void forEachChild(Fn call);
  // Every change to children_ comes through here first.
  void beforeChildrenChange() {
    if (walk_) keepChildrenForWalks();
  }
  void keepChildrenForWalks();

  // visit() of a node with children, apart so that a leaf's visit (nearly
  // every sprite's) keeps little to save and restore.
  void visitWithChildren(DrawList& list, const AffineTransform& toWorld);
  void insertSorted(Ptr<Node> child);
  // onExit and cleanup of a child that is leaving; does not touch children_.
  void detachChild(Node* child, bool cleanup);
  // This node's actions, steps and listeners (not its children's).
  void pauseOwnWork();
  void resumeOwnWork();
  // True while new actions and steps must wait: not running, or paused.
  bool isWorkPaused() const;

  // Where the director's managers keep this node's actions and steps, so
  // they find them without a search. Each manager checks the slot against
  // its own table before trusting it; UINT32_MAX is none.
  friend class ActionManager;
  friend class Scheduler;
  uint32_t actionSlot_ = UINT32_MAX;
  uint32_t stepSlot_ = UINT32_MAX;

  // Few nodes have a name: it is kept apart, made when one is given.
  std::unique_ptr<std::string> name_;  // may be null: no name

  ChildWalk* walk_ = nullptr;  // the innermost walk over the children going on; may be null
};

}  // namespace engine
