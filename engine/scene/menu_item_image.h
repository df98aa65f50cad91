#pragma once

#include <string>

#include "engine/scene/menu_item_sprite.h"

namespace engine {

// An image button from two image files (fatal if either is missing).
class MenuItemImage : public MenuItemSprite {
 public:
  static Ptr<MenuItemImage> create(const std::string& normalFile, const std::string& selectedFile,
                                   Callback callback);

 protected:
  MenuItemImage() = default;
};

}  // namespace engine
