#pragma once

#include <string>

#include "engine/scene/node.h"

namespace engine {

class Texture2D;

// A node whose sprite descendants all use its texture, so they draw in one
// batch. Children draw in ordinary z-order. The capacity is a hint only.
class SpriteBatchNode : public Node {
 public:
  static Ptr<SpriteBatchNode> create(const std::string& imageFile, size_t capacity = 29);
  static Ptr<SpriteBatchNode> createWithTexture(Texture2D* texture, size_t capacity = 29);

  Texture2D* getTexture() const { return texture_.get(); }

  // A child (or any sprite below it) with another texture is a fatal error.
  void addChild(Node* child, int localZOrder, int tag) override;
  using Node::addChild;

  // The nearest batch node at or above `node`, or null.
  static SpriteBatchNode* enclosing(Node* node);
  // Fatal when a sprite in `subtree` has a texture other than this batch's.
  void checkTextures(Node* subtree) const;

 protected:
  SpriteBatchNode();
  Ptr<Texture2D> texture_;
};

}  // namespace engine
