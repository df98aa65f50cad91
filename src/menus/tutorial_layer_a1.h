#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/core/vec2.h"
#include "engine/scene/layer.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"

namespace engine {
class Label;
class MenuItemImage;
class Ref;
class Sprite;
}  // namespace engine

// The tutorial: five pictures "tutorial1.png" to "tutorial5.png", one at a
// time over the game's background, with previous- and next-page buttons, a
// close button and a "N/5" counter. Page 1 has no previous-page button.
// Closing, stepping back from page 1 or on from page 5 opens a new main menu
// through a 0.5 s fade. No television frame.
class TutorialLayerA1 : public engine::Layer {
 public:
  // The tutorial scene and its layer both carry this tag.
  static constexpr int kTag = 3;
  static constexpr int32_t kPages = 5;
  static constexpr float kMenuFadeSeconds = 0.5f;

  static engine::Ptr<TutorialLayerA1> create();  // null when the set-up fails
  // A scene tagged 3 holding a new tutorial layer, also tagged 3.
  static engine::Ptr<engine::Scene> scene();

  bool init() override;
  // Builds the screen on page 1, then starts the menu music unless some
  // music is already playing.
  void createGameScreen();

  // Button actions; each plays the button sound first.
  void moveLeft(engine::Ref* sender);
  void moveRight(engine::Ref* sender);
  void closeTutorial(engine::Ref* sender);

  // Back from the background: the menu music again if none is playing, as
  // at set-up (going to the background stops it).
  void resumeFromBackground();

  int32_t getPage() const { return page; }
  engine::Sprite* getPagePicture() const { return pagePicture; }
  engine::Sprite* getBackgroundPicture() const { return backgroundPicture; }
  engine::MenuItem* getLeftButton() const { return leftButton; }
  engine::MenuItem* getRightButton() const { return rightButton; }
  engine::MenuItem* getCloseButton() const { return closeButton; }
  engine::Label* getPageLabel() const { return pageLabel; }

 protected:
  TutorialLayerA1() = default;

 private:
  static void playButtonSound();
  static void startMusicIfSilent();
  static void goToMainMenu();
  static engine::Ptr<engine::MenuItemImage> makeButton(const char* normal, const char* pressed,
                                                       const engine::Vec2& anchor,
                                                       engine::MenuItem::Callback callback);
  // Adds a menu of its own holding `item` alone, at depth 2.
  void addInOwnMenu(engine::MenuItem* item, const engine::Vec2& menuOrigin);
  // The picture and the counter of `page`.
  void showPage();

  engine::Sprite* pagePicture = nullptr;        // child of the layer
  engine::Sprite* backgroundPicture = nullptr;  // "background_1.png"; child of the layer
  engine::Size visibleSize;                     // W x H, points, taken at set-up
  float originX = 0.0f;                         // x of the visible origin
  float originY = 0.0f;                         // y of the visible origin: 0 up to 16:9
  int32_t page = 1;                             // 1 to 5; compared as unsigned
  engine::MenuItem* leftButton = nullptr;       // previous page; hidden and disabled on page 1
  engine::MenuItem* rightButton = nullptr;      // next page; on page 5 back to the menu
  engine::Label* pageLabel = nullptr;           // "N/5"
  engine::MenuItem* closeButton = nullptr;      // back to the menu
};
