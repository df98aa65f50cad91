/*
 * Builds the title screen once and then runs it from two sources: the per-frame update, which
 * drives the colour cycle, and the button callbacks. The set-up order matters: the visible area is
 * read first, the nodes and tints are made from it, and the frame step is scheduled last. The
 * play, tutorial and exit buttons leave the screen, while credits works within it, with
 * creditsShown carrying the state from one slide to the next. Nodes that later steps need are kept
 * as raw pointers to children of the layer.
 */
#include "menus/main_menu_layer.h"

#include <algorithm>

#include "app/scene_router.h"
#include "engine/actions/action.h"
#include "engine/actions/call_func_n.h"
#include "engine/actions/move_to.h"
#include "engine/actions/sequence.h"
#include "engine/actions/tint_to.h"
#include "engine/runtime/director.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/layer_gradient.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_image.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio.h"
#include "tv/tv_layer.h"

namespace {

constexpr engine::Color3B kSkyTop(15, 15, 255);
constexpr engine::Color3B kSkyBottom(85, 208, 185);

// The colours each phase tints to, and the phase after it.
struct TintPhase {
  engine::Color3B sky;      // the gradient's top colour
  engine::Color3B picture;  // "MainMenu.png"
};
// Indexed by tintPhase. The length 4 must agree with the sizes of skyTints and pictureTints, which
// buildTints loops over, and with the modulus in update.
constexpr TintPhase kTintPhases[4] = {
    {{255, 127, 127}, {255, 127, 127}},
    {{0, 0, 15}, {95, 95, 255}},
    {{127, 95, 0}, {127, 95, 63}},
    {{15, 15, 255}, {255, 255, 255}},  // back to the starting colours
};

}  // namespace

engine::Ptr<MainMenuLayer> MainMenuLayer::create() {
  engine::Ptr<MainMenuLayer> layer(new MainMenuLayer());
  if (!layer->init()) return nullptr;
  return layer;
}

// If the layer's set-up fails, the scene is still returned, tagged but without a child, so a
// non-null result does not prove that there is a menu in it.
engine::Ptr<engine::Scene> MainMenuLayer::scene() {
  engine::Ptr<engine::Scene> scene = engine::Scene::create();
  scene->setTag(kTag);
  engine::Ptr<MainMenuLayer> layer = create();
  if (layer) scene->addChild(layer, 0, kTag);
  return scene;
}

MainMenuLayer::~MainMenuLayer() = default;

bool MainMenuLayer::init() {
  if (!engine::Layer::init()) return false;
  engine::Director* director = engine::Director::getInstance();
  // Read before createGameScreen, which places everything from these values. They are not read
  // again here, so a later change of the visible area moves nothing.
  visibleSize = director->getVisibleSize();
  originX = director->getVisibleOrigin().x;
  originY = director->getVisibleOrigin().y;
  createGameScreen();
  resetGame();
  // Comes after createGameScreen because update uses skyGradient, menuPicture and the tints
  // without checking them for null.
  scheduleUpdate();
  return true;
}

void MainMenuLayer::createGameScreen() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;

  engine::Ptr<engine::LayerGradient> sky = engine::LayerGradient::create(
      engine::Color4B(kSkyTop, 255), engine::Color4B(kSkyBottom, 255));
  sky->setContentSize(visibleSize);
  sky->setPosition(originX, originY);
  addChild(sky, 0);
  skyGradient = sky.get();

  engine::Ptr<engine::Sprite> picture = engine::Sprite::create("MainMenu.png");
  // Centred; a picture taller than the visible area (a frame wider than
  // 16:9) keeps its top edge, and the title on it, at the top of the screen.
  const float pictureHeight = picture->getContentSize().height;
  // With H = 320 and a picture 360 high, the offset is min(0, -20) = -20: the centre lies at 140
  // and the top edge at 320, level with the visible top. A picture 300 high gives min(0, 10) = 0
  // and stays centred.
  picture->setPosition(originX + 0.5f * W,
                       originY + 0.5f * H + std::min(0.0f, 0.5f * (H - pictureHeight)));
  addChild(picture, 0);
  menuPicture = picture.get();

  engine::Ptr<engine::MenuItemImage> play =
      engine::MenuItemImage::create("button_play.png", "button_play_off.png",
                                    [this](engine::Ref* sender) { transitionToGame(sender); });
  play->setPosition(0.0f, 0.0f);

  engine::Ptr<engine::MenuItemImage> tutorial =
      engine::MenuItemImage::create("button_tutorial.png", "button_tutorial_off.png",
                                    [this](engine::Ref* sender) { transitionToTutorial(sender); });
  tutorial->setScale(0.75f);
  tutorial->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
  // Must follow setScale, as the exit and credits positions are multiples of this width too. With
  // a tutorial image 200 wide, Tw is 150, so the button reaches from -240 to -90 about the menu's
  // origin, and exit starts at +90.
  const float tutorialWidth = tutorial->getBoundingBox().size.width;  // Tw, after scaling
  tutorial->setPosition(-0.6f * tutorialWidth, 0.0f);

  engine::Ptr<engine::MenuItemImage> exit =
      engine::MenuItemImage::create("button_exit.png", "button_exit_off.png",
                                    [this](engine::Ref* sender) { transitionToExit(sender); });
  exit->setScale(0.75f);
  exit->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
  exit->setPosition(0.6f * tutorialWidth, 0.0f);

  engine::Ptr<engine::Menu> buttons =
      engine::Menu::create({play.get(), tutorial.get(), exit.get()});
  buttons->setPosition(originX + 0.5f * W, originY + 0.2f * H);
  addChild(buttons, 1);
  buttonMenu = buttons.get();

  const float playHeight = play->getBoundingBox().size.height;  // Ph
  const float creditsY = originY + 0.2f * H + 0.6f * playHeight;

  engine::Ptr<engine::MenuItemImage> credits =
      engine::MenuItemImage::create("btn_credits.png", "btn_credits_off.png",
                                    [this](engine::Ref* sender) { transitionToCredits(sender); });
  credits->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  // The left edge lines up with the tutorial button's: that button's right edge is at -0.6 Tw and
  // it is Tw wide, which puts its left edge at -1.6 Tw.
  credits->setPosition(-1.6f * tutorialWidth, 0.0f);

  // A menu of its own lets transitionToCredits disable this button during a slide while play,
  // tutorial and exit stay enabled.
  engine::Ptr<engine::Menu> creditsButtons = engine::Menu::create({credits.get()});
  creditsButtons->setPosition(originX + 0.5f * W, creditsY);
  addChild(creditsButtons, 1);
  creditsMenu = creditsButtons.get();

  engine::Ptr<engine::Sprite> creditsSprite = engine::Sprite::create("credits.png");
  creditsSprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  // Drawn for a visible area as tall as the window: on a wider frame it
  // shrinks with the visible height, so that its top stays on the screen.
  creditsSprite->setScale(std::min(1.0f, H / engine::Director::getInstance()->getWinSize().height));
  // The anchor is the lower left corner, so the picture begins a quarter of the width beyond the
  // right edge. transitionToCredits slides it back out to this same x; keep the two in step.
  creditsSprite->setPosition(originX + 1.25f * W, creditsY);  // off the right of the screen
  creditsSprite->setVisible(false);
  addChild(creditsSprite, 2);
  creditsPicture = creditsSprite.get();
  creditsShown = false;

  engine::Ptr<TVLayer> frame = TVLayer::create();
  if (frame) addChild(frame, 2);

  buildTints();
  tintPeriod = 5;
  tintTimer = 0.0f;
  tintPhase = 0;
}

void MainMenuLayer::buildTints() {
  // Each tint is run again on every round of the cycle. Its next use comes about 40 s after the
  // last, long after its 3 s have ended, so one object per phase is enough.
  for (size_t phase = 0; phase < skyTints.size(); ++phase) {
    const TintPhase& colours = kTintPhases[phase];
    skyTints[phase] =
        engine::TintTo::create(kTintSeconds, colours.sky.r, colours.sky.g, colours.sky.b);
    pictureTints[phase] = engine::TintTo::create(kTintSeconds, colours.picture.r, colours.picture.g,
                                                 colours.picture.b);
  }
}

void MainMenuLayer::resetGame() {
  engine::Audio* audio = engine::Audio::getInstance();
  // Music already playing (back from the tutorial) goes on undisturbed.
  if (!audio->isBackgroundMusicPlaying())
    audio->playBackgroundMusic("background_mainmenu.mp3", true);
}

void MainMenuLayer::resumeFromBackground() {
  resetGame();
}

void MainMenuLayer::update(float dt) {
  tintTimer += dt;
  // The comparison is strict and the timer restarts from zero, so the excess is dropped: with
  // steps of 0.3 s the first change comes at 5.1 s, and the next wait starts at 0, not 0.1. One
  // call makes at most one change, however long the step.
  if (!(tintTimer > static_cast<float>(tintPeriod))) return;
  skyGradient->runAction(skyTints[tintPhase].get());
  menuPicture->runAction(pictureTints[tintPhase].get());
  tintTimer = 0.0f;
  tintPeriod = 10;
  tintPhase = (tintPhase + 1) % 4;
}

void MainMenuLayer::playButtonSound() {
  engine::Audio::getInstance()->playEffect("Sounds/sfx_button.wav", false, 1.0f, 0.0f, 1.0f);
}

void MainMenuLayer::transitionToGame(engine::Ref* /*sender*/) {
  playButtonSound();
  // The menu music ends here for a run. transitionToTutorial leaves it playing, so that the
  // tutorial finds it and does not restart it.
  engine::Audio::getInstance()->stopBackgroundMusic();
  engine::Director::getInstance()->replaceScene(
      engine::TransitionFade::create(kGameFadeSeconds, SceneRouter::staticToGame(kStaticSeconds)));
}

void MainMenuLayer::transitionToTutorial(engine::Ref* /*sender*/) {
  playButtonSound();
  engine::Director::getInstance()->replaceScene(
      engine::TransitionFade::create(kTutorialFadeSeconds, SceneRouter::tutorial()));
}

void MainMenuLayer::transitionToExit(engine::Ref* /*sender*/) {
  playButtonSound();
  // The host's loop ends with the frame; the settings are flushed and the
  // audio closed on the way out.
  engine::Director::getInstance()->end();
}

void MainMenuLayer::transitionToCredits(engine::Ref* /*sender*/) {
  playButtonSound();
  // The credits button ignores touches until the slide has ended.
  creditsMenu->setEnabled(false);
  const float y = creditsPicture->getPositionY();
  engine::Vec2 destination;
  // creditsShown still describes the state before this slide, so true means slide out and false
  // means slide in. It flips only in creditsMoveFinished.
  if (creditsShown) {
    destination = engine::Vec2(originX + 1.25f * visibleSize.width, y);
  } else {
    creditsPicture->setVisible(true);
    const float width = creditsPicture->getBoundingBox().size.width;
    // The anchor is on the left edge, so half the scaled width is taken off to centre the picture:
    // with W = 480 and a width of 300, x is 240 - 150 = 90 from the origin, and the picture ends
    // at 390.
    destination = engine::Vec2(originX + 0.5f * visibleSize.width - 0.5f * width, y);
  }
  // The callback must come after the move in the sequence, because it is what enables the credits
  // button again. Without it the button would stay disabled after one press.
  creditsPicture->runAction(engine::Sequence::create(
      {engine::MoveTo::create(kSlideSeconds, destination),
       engine::CallFuncN::create([this](engine::Node* sender) { creditsMoveFinished(sender); })}));
}

// Runs when the move has ended. The old value of creditsShown is tested before it is flipped: true
// here means that the picture has slid out and can be hidden.
void MainMenuLayer::creditsMoveFinished(engine::Ref* /*sender*/) {
  if (creditsShown) creditsPicture->setVisible(false);  // it has just left
  creditsShown = !creditsShown;
  creditsMenu->setEnabled(true);
}
