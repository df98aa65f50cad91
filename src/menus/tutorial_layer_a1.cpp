/*
 * Shows a picture book of five pages whose whole state is the page number. Set-up builds the
 * screen directly for page 1, and the arrow buttons then change the number, adjust the left button
 * if needed and call showPage to bring the picture and counter into line. Stepping past either
 * end, or closing, replaces the scene with a new main menu. The music is started only when none is
 * playing, so it carries on across the change from menu to tutorial.
 */
#include "menus/tutorial_layer_a1.h"

#include <cstdio>

#include "app/scene_router.h"
#include "engine/assets/texture_cache.h"
#include "engine/runtime/director.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_gradient.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_image.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio.h"

engine::Ptr<TutorialLayerA1> TutorialLayerA1::create() {
  engine::Ptr<TutorialLayerA1> layer(new TutorialLayerA1());
  if (!layer->init()) return nullptr;
  return layer;
}

// As in the main menu, a layer that fails its set-up leaves a tagged scene without a child rather
// than a null result.
engine::Ptr<engine::Scene> TutorialLayerA1::scene() {
  engine::Ptr<engine::Scene> scene = engine::Scene::create();
  scene->setTag(kTag);
  engine::Ptr<TutorialLayerA1> layer = create();
  if (layer) scene->addChild(layer, 0, kTag);
  return scene;
}

bool TutorialLayerA1::init() {
  if (!engine::Layer::init()) return false;
  engine::Director* director = engine::Director::getInstance();
  visibleSize = director->getVisibleSize();
  originX = director->getVisibleOrigin().x;
  originY = director->getVisibleOrigin().y;
  // createGameScreen does not read this value: it names "tutorial1.png" and "1/5" outright and
  // hides the left button. A different starting page would need those changed as well.
  page = 1;
  createGameScreen();
  return true;
}

void TutorialLayerA1::createGameScreen() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;

  engine::Ptr<engine::LayerGradient> sky = engine::LayerGradient::create(
      engine::Color4B(15, 15, 255, 255), engine::Color4B(85, 208, 185, 255));
  sky->setContentSize(visibleSize);
  sky->setPosition(originX, originY);
  addChild(sky, 0);

  engine::Ptr<engine::Sprite> background =
      engine::Sprite::createWithSpriteFrameName("background_1.png");
  background->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
  background->setPosition(originX + 0.5f * W, originY);
  addChild(background, 0);
  backgroundPicture = background.get();

  engine::Ptr<engine::Sprite> picture = engine::Sprite::create("tutorial1.png");
  picture->setPosition(originX + 0.5f * W, originY + 0.5f * H);
  addChild(picture, 1);
  pagePicture = picture.get();

  engine::Ptr<engine::MenuItemImage> left =
      makeButton("button_left.png", "button_left_off.png", engine::Vec2(0.0f, 0.5f),
                 [this](engine::Ref* sender) { moveLeft(sender); });
  // The same pair of calls as in moveLeft on the return to page 1; moveRight undoes both on
  // reaching page 2.
  left->setEnabled(false);
  left->setVisible(false);
  const float leftWidth = left->getContentSize().width;  // Lw
  // With the anchor on its left edge, the button leaves a gap of half its width at the screen's
  // edge: 80 wide, it covers 40 to 120. The right button mirrors this from the other side.
  addInOwnMenu(left, engine::Vec2(originX + 0.5f * leftWidth, originY + 0.5f * H));
  leftButton = left.get();

  engine::Ptr<engine::MenuItemImage> right =
      makeButton("button_right.png", "button_right_off.png", engine::Vec2(1.0f, 0.5f),
                 [this](engine::Ref* sender) { moveRight(sender); });
  const float rightWidth = right->getContentSize().width;  // Rw
  addInOwnMenu(right, engine::Vec2(originX + W - 0.5f * rightWidth, originY + 0.5f * H));
  rightButton = right.get();

  engine::Ptr<engine::MenuItemImage> close =
      makeButton("button_close.png", "button_close_off.png", engine::Vec2(0.0f, 0.5f),
                 [this](engine::Ref* sender) { closeTutorial(sender); });
  const float closeWidth = close->getContentSize().width;  // Cw
  addInOwnMenu(close, engine::Vec2(originX + 0.5f * closeWidth, originY + 0.65f * H));
  closeButton = close.get();

  // The plate behind the counter is a picture, not a button.
  engine::Ptr<engine::Sprite> plate = engine::Sprite::create("button_blank.png");
  const float plateWidth = plate->getContentSize().width;  // Bw
  plate->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
  plate->setPosition(originX + W - 0.5f * plateWidth, originY + 0.65f * H);
  addChild(plate, 2);

  engine::Ptr<engine::Label> label =
      engine::Label::createWithBMFont("font.fnt", "1/5", engine::TextHAlignment::RIGHT);
  label->setScale(0.75f);
  label->setColor(engine::Color3B(255, 255, 255));
  label->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
  // The plate's right edge is 0.5 Bw from the screen's edge and the text's is 0.65 Bw, so the text
  // ends 0.15 Bw inside the plate. Being anchored on the right, it keeps that end fixed when its
  // width changes.
  label->setPosition(originX + W - 0.65f * plateWidth, originY + 0.65f * H);
  addChild(label, 2);
  pageLabel = label.get();

  startMusicIfSilent();
}

engine::Ptr<engine::MenuItemImage> TutorialLayerA1::makeButton(
    const char* normal, const char* pressed, const engine::Vec2& anchor,
    engine::MenuItem::Callback callback) {
  engine::Ptr<engine::MenuItemImage> item =
      engine::MenuItemImage::create(normal, pressed, std::move(callback));
  item->setAnchorPoint(anchor);
  return item;
}

// One menu per button means that each can be placed in the layer's own coordinates, at its own
// edge of the screen, instead of relative to a shared origin.
void TutorialLayerA1::addInOwnMenu(engine::MenuItem* item, const engine::Vec2& menuOrigin) {
  engine::Ptr<engine::Menu> menu = engine::Menu::create({item});
  menu->setPosition(menuOrigin);  // the button stands at the menu's origin
  addChild(menu, 2);
}

void TutorialLayerA1::resumeFromBackground() {
  startMusicIfSilent();
}

void TutorialLayerA1::startMusicIfSilent() {
  engine::Audio* audio = engine::Audio::getInstance();
  // Music already playing (the menu's, coming from the menu) goes on.
  if (!audio->isBackgroundMusicPlaying())
    audio->playBackgroundMusic("background_mainmenu.mp3", true);
}

void TutorialLayerA1::playButtonSound() {
  engine::Audio::getInstance()->playEffect("Sounds/sfx_button.wav", false, 1.0f, 0.0f, 1.0f);
}

// Leaves the music alone, so the new main menu finds it playing and does not start it over. The
// callers play the button sound before this.
void TutorialLayerA1::goToMainMenu() {
  engine::Director::getInstance()->replaceScene(
      engine::TransitionFade::create(kMenuFadeSeconds, SceneRouter::mainMenu()));
}

void TutorialLayerA1::moveRight(engine::Ref* /*sender*/) {
  playButtonSound();
  // True on page 5, where the number is left as it is. Compared as unsigned, a negative page would
  // also count as past the end: -1 becomes 4294967295.
  if (static_cast<uint32_t>(page) > 4u) {
    goToMainMenu();  // on from the last page
    return;
  }
  ++page;
  // Only the step from 1 to 2 has to bring the left button back; on later pages it is already
  // shown and enabled.
  if (page == 2) {
    leftButton->setEnabled(true);
    leftButton->setVisible(true);
  }
  showPage();
}

void TutorialLayerA1::moveLeft(engine::Ref* /*sender*/) {
  playButtonSound();
  // The left button is disabled on page 1, so this branch guards direct calls to this public
  // method and keeps the number from dropping to 0.
  if (static_cast<uint32_t>(page) <= 1u) {
    goToMainMenu();  // back from the first page
    return;
  }
  --page;
  if (page == 1) {
    leftButton->setEnabled(false);
    leftButton->setVisible(false);
  }
  showPage();
}

void TutorialLayerA1::closeTutorial(engine::Ref* /*sender*/) {
  playButtonSound();
  goToMainMenu();
}

// Expects the caller to have changed the page already. It sets only the picture and the text; the
// left button's state is up to moveLeft and moveRight.
void TutorialLayerA1::showPage() {
  char name[32];
  // The buffer has room for any 32-bit number: at most 11 characters with the sign, plus 12 fixed
  // ones and the terminator, makes 24 of 32. The counter below needs at most 14 of its 16.
  std::snprintf(name, sizeof name, "tutorial%i.png", static_cast<int>(page));
  // The pages share one size: the sprite keeps its size, anchor and place.
  pagePicture->setTexture(engine::Director::getInstance()->getTextureCache()->addImage(name));
  char counter[16];
  std::snprintf(counter, sizeof counter, "%i/5", static_cast<int>(page));
  pageLabel->setString(counter);
}
