/*
 * Builds a single demonstration screen and reacts to touches and accelerometer samples on it.
 * init() measures the visible area and picks a font first, because the build steps place and scale
 * everything from those values. Buttons, touches and samples then arrive through callbacks that
 * capture the layer; touches and samples update counters and rewrite one read-out label. Music and
 * the accelerometer are switched on when the layer enters the stage, not when it is built.
 */
#include "sample_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/core/value.h"
#include "engine/runtime/device.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/event_listener_acceleration.h"
#include "engine/runtime/event_listener_touch_one_by_one.h"
#include "engine/runtime/touch.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/layer_gradient.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/scene/sprite_batch_node.h"
#include "engine/services/audio.h"

using namespace engine;

namespace {

constexpr const char* kCrate = "sample_crate.png";
constexpr const char* kOwnFont = "sample_font.fnt";
constexpr const char* kClick = "Sounds/sfx_button.wav";
constexpr const char* kMusic = "background_mainmenu.mp3";
constexpr double kShakeDelta = 0.4375;  // g on one axis between samples: one shake

bool exists(const std::string& name) {
  return FileUtils::getInstance()->isFileExist(name);
}

}  // namespace

// The Ptr takes hold of the layer before init() runs, so a layer whose set-up fails is released on
// return and the caller gets null.
Ptr<SampleLayer> SampleLayer::create() {
  Ptr<SampleLayer> layer(new SampleLayer());
  return layer->init() ? layer : nullptr;
}

// When the layer cannot be made the scene comes back empty rather than null, so callers can hand
// it straight to a transition.
Ptr<Scene> SampleLayer::scene() {
  Ptr<Scene> scene = Scene::create();
  if (Ptr<SampleLayer> layer = create()) scene->addChild(layer);
  return scene;
}

// The size, origin, unit and font must be set before the first makeLabel() or build call.
// Positions are fractions of the visible area added to its origin, so 0.5 of the width is the
// middle of what can be seen, even where the design area is cropped.
bool SampleLayer::init() {
  if (!Layer::init()) return false;
  Director* director = Director::getInstance();
  const Size visible = director->getVisibleSize();
  const Vec2 origin = director->getVisibleOrigin();
  width_ = visible.width;
  height_ = visible.height;
  originX_ = origin.x;
  originY_ = origin.y;
  // Taken from the full design height, not the visible one: 384 gives 1, 768 gives 2 and 1536
  // gives 4.
  unit_ = director->getWinSize().height / 384.0f;
  // The game's font when the generated assets are there, else ours (5x7
  // pixels drawn at 2x, scaled up to the design size).
  if (exists("font.fnt")) {
    fontFile_ = "font.fnt";
    fontScale_ = 1.0f;
  } else {
    fontFile_ = kOwnFont;
    fontScale_ = unit_;
  }

  // The sky: a gradient from its start colour at the top to its end colour
  // at the bottom.
  addChild(LayerGradient::create(Color4B(20, 24, 82, 255), Color4B(250, 150, 60, 255)), -10);

  Ptr<Label> title = makeLabel("TELLARUNE ENGINE SAMPLE", 1.4f);
  title->setPosition(originX_ + width_ * 0.5f, originY_ + height_ * 0.92f);
  title->setColor(Color3B(255, 240, 120));
  addChild(title);

  buildSprites();
  buildSheetRow();
  buildOverlaps();
  buildMenu();
  buildInput();

  // Particles: a fountain in the lower left, glowing (additive).
  Ptr<ParticleSystem> fountain = ParticleSystem::create("sample_fountain.plist");
  fountain->setPosition(originX_ + width_ * 0.12f, originY_ + height_ * 0.08f);
  fountain->setScale(unit_ * 0.5f);
  addChild(fountain, 5);
  Ptr<Label> caption = makeLabel("PARTICLES", 0.7f);
  caption->setPosition(originX_ + width_ * 0.12f, originY_ + height_ * 0.04f);
  addChild(caption, 6);

  return true;
}

// Returns a label that is neither placed nor added; the caller does both. With our own font and a
// unit of 2, a scale of 0.7 becomes 1.4; with the generated font it stays 0.7.
Ptr<Label> SampleLayer::makeLabel(const std::string& text, float scale) {
  Ptr<Label> label = Label::createWithBMFont(fontFile_, text, TextHAlignment::CENTER);
  label->setScale(fontScale_ * scale);
  return label;
}

// x and y are fractions of the visible area. Both the crate and its caption are already children
// on return, so callers only change the crate and must not add it again. The caption sits 0.11 of
// the height lower: a crate at 0.74 has its caption at 0.63.
Ptr<Sprite> SampleLayer::makeCrate(float x, float y, const std::string& caption) {
  Ptr<Sprite> crate = Sprite::create(kCrate);
  crate->setScale(unit_ * 1.5f);
  crate->setPosition(originX_ + width_ * x, originY_ + height_ * y);
  addChild(crate, 1);
  Ptr<Label> label = makeLabel(caption, 0.6f);
  label->setPosition(originX_ + width_ * x, originY_ + height_ * (y - 0.11f));
  addChild(label, 1);
  return crate;
}

void SampleLayer::buildSprites() {
  const float y = 0.74f;
  makeCrate(0.10f, y, "PLAIN");

  Ptr<Sprite> turning = makeCrate(0.24f, y, "ROTATE");
  turning->runAction(RepeatForever::create(RotateBy::create(2.0, 360.0f)));

  Ptr<Sprite> mirrored = makeCrate(0.38f, y, "FLIP X");
  mirrored->setFlippedX(true);

  Ptr<Sprite> tinted = makeCrate(0.52f, y, "TINT+FADE");
  tinted->setColor(Color3B(120, 255, 140));
  // Fades down to 60, not 0, so the crate never vanishes. Each round ends at 255, where the next
  // one starts.
  tinted->runAction(
      RepeatForever::create(Sequence::create({FadeTo::create(0.8, 60), FadeTo::create(0.8, 255)})));

  Ptr<Sprite> glowing = makeCrate(0.66f, y, "ADDITIVE");
  glowing->setBlendMode(BlendMode::ADDITIVE);
  // ScaleTo takes absolute scales, so both include unit_. The second is the scale makeCrate()
  // sets, which makes every round start alike.
  glowing->runAction(RepeatForever::create(
      Sequence::create({ScaleTo::create(0.6, unit_ * 1.8f), ScaleTo::create(0.6, unit_ * 1.5f)})));

  Ptr<Sprite> jumping = makeCrate(0.80f, y, "JUMP");
  jumping->runAction(RepeatForever::create(JumpBy::create(1.2, Vec2(), height_ * 0.06f, 1)));

  // One batch: a row of small crates marching right and back, turning.
  Ptr<SpriteBatchNode> batch = SpriteBatchNode::create(kCrate, 12);
  addChild(batch, 2);
  // The children use the batch's own texture, as a batch draws from just one. They start at 0.30
  // to 0.685 of the width and march a further 0.1.
  for (int i = 0; i < 12; ++i) {
    Ptr<Sprite> small = Sprite::create(kCrate);
    small->setScale(unit_ * 0.6f);
    small->setPosition(originX_ + width_ * (0.30f + i * 0.035f), originY_ + height_ * 0.13f);
    small->setRotation(static_cast<float>(i) * 30.0f);
    // Runs from 110 to 242 for the twelve crates. The cast would wrap from i = 13 on (266), so a
    // longer row needs a smaller step.
    small->setOpacity(static_cast<uint8_t>(110 + i * 12));
    batch->addChild(small);
    // The two moves cancel out, so the crate does not drift however long the loop runs. The
    // turning below is a separate action that runs at the same time, with half turns lasting from
    // 1.0 to 2.1 seconds along the row.
    small->runAction(
        RepeatForever::create(Sequence::create({MoveBy::create(1.5, Vec2(width_ * 0.1f, 0)),
                                                MoveBy::create(1.5, Vec2(-width_ * 0.1f, 0))})));
    small->runAction(RepeatForever::create(RotateBy::create(1.0 + i * 0.1, -180.0f)));
  }
  Ptr<Label> caption = makeLabel("SPRITE BATCH", 0.6f);
  caption->setPosition(originX_ + width_ * 0.5f, originY_ + height_ * 0.05f);
  addChild(caption, 3);
}

// An optional extra: a sheet that is absent, does not load or has no "frames" entry leaves the row
// out, and the rest of the screen is still built.
void SampleLayer::buildSheetRow() {
  // Frames of the generated sprite sheet, when it is there.
  if (!exists("sprite_sheet.plist")) return;
  std::string error;
  if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sprite_sheet.plist", &error)) {
    return;
  }
  // The sheet is read a second time as plain values to learn the frames' names, which are then
  // used to fetch sprites from the cache.
  const ValueMap sheet = FileUtils::getInstance()->getValueMapFromFile("sprite_sheet.plist");
  auto frames = sheet.find("frames");
  if (frames == sheet.end()) return;
  std::vector<std::string> names;
  for (const auto& [name, value] : frames->second.asValueMap()) names.push_back(name);
  std::sort(names.begin(), names.end());
  // With no names this is 0, so the loop below does not run and never divides by it.
  const size_t shown = std::min<size_t>(names.size(), 10);
  for (size_t i = 0; i < shown; ++i) {
    // Spreads the picks evenly over the sorted names: of 25, the ten shown are 0, 2, 5, 7, 10, 12,
    // 15, 17, 20 and 22. With ten or fewer, each is shown once.
    const std::string& name = names[i * names.size() / shown];
    Ptr<Sprite> sprite = Sprite::createWithSpriteFrameName(name);
    const Size size = sprite->getContentSize();
    // Shrinks a frame until its longer side is 12% of the visible height, and never enlarges a
    // small one. At a height of 768 the limit is about 92, so a frame 184 long is drawn at about
    // half size.
    const float fit = std::min(1.0f, height_ * 0.12f / std::max(size.width, size.height));
    sprite->setScale(fit);
    sprite->setPosition(originX_ + width_ * (0.08f + 0.084f * static_cast<float>(i)),
                        originY_ + height_ * 0.50f);
    addChild(sprite, 1);
  }
}

void SampleLayer::buildOverlaps() {
  // Three squares that overlap: z-order decides who is on top, not the
  // order they were added in.
  const float side = height_ * 0.14f;
  const float x = originX_ + width_ * 0.70f;
  const float y = originY_ + height_ * 0.24f;
  const struct {
    Color4B color;
    int z;
    float dx, dy;
  } squares[] = {
      {Color4B(230, 60, 60, 255), 3, 0.0f, 0.0f},
      {Color4B(60, 200, 80, 255), 1, 0.5f, 0.35f},
      {Color4B(70, 110, 240, 220), 2, 1.0f, 0.0f},
  };
  // The offsets count in sides and stay below one, so the squares overlap: the third lies 0.6 of a
  // side to the right of the first. The first is added first yet ends on top, since its z of 3 is
  // the highest.
  for (const auto& s : squares) {
    Ptr<LayerColor> square = LayerColor::create(s.color, side, side);
    square->setPosition(x + s.dx * side * 0.6f, y + s.dy * side);
    addChild(square, s.z);
  }
  Ptr<Label> caption = makeLabel("Z-ORDER", 0.6f);
  caption->setPosition(x + side * 0.8f, y - height_ * 0.04f);
  addChild(caption, 4);
}

void SampleLayer::buildMenu() {
  // Each item needs two labels of its own, as the selected one is coloured differently.
  auto item = [this](const std::string& text, MenuItem::Callback callback) {
    Ptr<Label> normal = makeLabel(text, 1.0f);
    Ptr<Label> selected = makeLabel(text, 1.0f);
    selected->setColor(Color3B(255, 220, 0));
    return MenuItemSprite::create(normal, selected, std::move(callback));
  };
  // Fades to a newly built sample, so the touch and shake counts start again from 0.
  Ptr<MenuItemSprite> fade = item("FADE", [this](Ref*) {
    playClick();
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, SampleLayer::scene()));
  });
  Ptr<MenuItemSprite> quit = item("QUIT", [this](Ref*) {
    playClick();
    Director::getInstance()->end();
  });
  Ptr<Menu> menu = Menu::create({fade, quit});
  menu->alignItemsVerticallyWithPadding(height_ * 0.03f);
  menu->setPosition(originX_ + width_ * 0.90f, originY_ + height_ * 0.27f);
  addChild(menu, 10);
}

// The read-out and marker are added as children before their raw pointers are kept, and both are
// set before the listeners are registered, because the handlers use them without a null check. The
// first touch or sample replaces the starting text.
void SampleLayer::buildInput() {
  Ptr<Label> readout = makeLabel("TAP, SPACE OR S", 0.7f);
  readout->setPosition(originX_ + width_ * 0.32f, originY_ + height_ * 0.30f);
  readout->setColor(Color3B(255, 255, 255));
  addChild(readout, 8);
  readout_ = readout;

  Ptr<Sprite> marker = Sprite::create(kCrate);
  marker->setScale(unit_ * 0.5f);
  marker->setColor(Color3B(255, 90, 200));
  marker->setPosition(originX_ + width_ * 0.32f, originY_ + height_ * 0.38f);
  addChild(marker, 9);
  marker_ = marker;

  Ptr<EventListenerTouchOneByOne> touch = EventListenerTouchOneByOne::create();
  touch->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
  touch->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch,
                                                                                        this);
  Ptr<EventListenerAcceleration> accel =
      EventListenerAcceleration::create([this](const Acceleration& a) { onAcceleration(a); });
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(accel,
                                                                                        this);
}

void SampleLayer::onEnter() {
  Layer::onEnter();
  Device::setAccelerometerEnabled(true);
  Audio* audio = Audio::getInstance();
  // Music that is already playing is left alone, so the FADE button's new layer does not start the
  // track again. Without the music file the sample runs on in silence.
  if (audio && exists(kMusic) && !audio->isBackgroundMusicPlaying()) {
    audio->playBackgroundMusic(kMusic, true);
  }
}

void SampleLayer::onExit() {
  Device::setAccelerometerEnabled(false);
  Layer::onExit();
}

bool SampleLayer::onTouchBegan(Touch* touch) {
  ++touches_;
  lastTouch_ = touch->getLocation();
  // Ends an unfinished move, which would otherwise pull against the new one. It may also cut a
  // pulse from onTouchEnded() short.
  marker_->stopAllActions();
  marker_->runAction(EaseInOut::create(MoveTo::create(0.3, lastTouch_), 2.0f));
  refreshReadout();
  // Claims the touch; without this onTouchEnded() would not be called for it.
  return true;
}

void SampleLayer::onTouchEnded(Touch* touch) {
  (void)touch;
  // Pulses the marker while its move may still be running; one changes scale, the other position.
  // The scales are absolute, so the marker settles at unit_ * 0.5 even if an earlier pulse was cut
  // off.
  marker_->runAction(
      Sequence::create({ScaleTo::create(0.1, unit_ * 0.8f), ScaleTo::create(0.1, unit_ * 0.5f)}));
}

void SampleLayer::onAcceleration(const Acceleration& sample) {
  if (haveSample_ && (std::fabs(sample.x - lastSample_.x) >= kShakeDelta ||
                      std::fabs(sample.y - lastSample_.y) >= kShakeDelta ||
                      std::fabs(sample.z - lastSample_.z) >= kShakeDelta)) {
    ++shakes_;
  }
  lastSample_ = sample;
  haveSample_ = true;
  refreshReadout();
}

void SampleLayer::refreshReadout() {
  char text[96];
  // Coordinates lose their fraction, so 12.9 shows as 12. The fixed text and four 32-bit numbers
  // of up to 11 characters each come to 65, within the buffer.
  std::snprintf(text, sizeof text, "TOUCHES %d AT %d,%d\nSHAKES %d", touches_,
                static_cast<int>(lastTouch_.x), static_cast<int>(lastTouch_.y), shakes_);
  readout_->setString(text);
}

void SampleLayer::playClick() {
  if (Audio* audio = Audio::getInstance(); audio && exists(kClick)) audio->playEffect(kClick);
}
