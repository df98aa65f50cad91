/*
 * Holds one texture and reports sprites below it that use a different one. addChild() relies on
 * the base class for the check, while a sprite that changes its picture finds its batch with
 * enclosing() and calls checkTextures() itself.
 */
#include "engine/scene/sprite_batch_node.h"

#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/assert.h"
#include "engine/runtime/director.h"
#include "engine/scene/sprite.h"

namespace engine {

Ptr<SpriteBatchNode> SpriteBatchNode::create(const std::string& imageFile, size_t capacity) {
  std::string error;
  Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(imageFile, &error);
  if (!texture) {
    ENGINE_FATAL("batch node image cannot be loaded: " + error);
    return nullptr;
  }
  return createWithTexture(texture, capacity);
}

Ptr<SpriteBatchNode> SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
  if (!texture) return nullptr;
  Ptr<SpriteBatchNode> batch(new SpriteBatchNode());
  batch->texture_ = texture;
  batch->children_.reserve(capacity);  // a hint: the vector grows past it
  return batch;
}

SpriteBatchNode::SpriteBatchNode() = default;

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
  // Node::addChild checks the new subtree against the enclosing batch.
  Node::addChild(child, localZOrder, tag);
}

// Starts with the node itself and climbs the parents, so the innermost batch wins; a null node
// gives null.
SpriteBatchNode* SpriteBatchNode::enclosing(Node* node) {
  for (Node* n = node; n; n = n->getParent()) {
    if (auto* batch = dynamic_cast<SpriteBatchNode*>(n)) return batch;
  }
  return nullptr;
}

void SpriteBatchNode::checkTextures(Node* subtree) const {
  if (auto* sprite = dynamic_cast<Sprite*>(subtree)) {
    Texture2D* texture = sprite->getTexture();
    // Textures are compared by identity, not by path or content. A sprite without a texture
    // passes, and is checked when it is given one.
    if (texture && texture != texture_.get()) {
      ENGINE_FATAL("sprite in a batch node uses another texture: " + texture->getPath() +
                   " instead of " + texture_->getPath());
      // Ends the walk below this sprite, so its own children are not looked at after the report.
      return;
    }
  }
  for (const Ptr<Node>& child : subtree->getChildren()) checkTextures(child.get());
}

}  // namespace engine
