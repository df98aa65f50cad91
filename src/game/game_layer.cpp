#include "game/game_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/scene_router.h"
#include "enemies/enemy_manager.h"
#include "engine/actions/action.h"
#include "engine/actions/call_func_n.h"
#include "engine/actions/delay_time.h"
#include "engine/actions/ease_in_out.h"
#include "engine/actions/fade_in.h"
#include "engine/actions/fade_out.h"
#include "engine/actions/jump_by.h"
#include "engine/actions/move_by.h"
#include "engine/actions/repeat_forever.h"
#include "engine/actions/rotate_by.h"
#include "engine/actions/rotate_to.h"
#include "engine/actions/scale_to.h"
#include "engine/actions/sequence.h"
#include "engine/runtime/device.h"
#include "engine/runtime/director.h"
#include "engine/runtime/event_dispatcher.h"
#include "engine/runtime/event_listener_acceleration.h"
#include "engine/runtime/event_listener_touch_one_by_one.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/layer_gradient.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item_image.h"
#include "engine/scene/menu_item_sprite.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/scene/sprite_batch_node.h"
#include "engine/services/settings.h"
#include "player/player.h"
#include "terrain/terrain.h"
#include "tv/tv_layer.h"
#include "tv/tv_noise.h"

namespace {

// Sound and music names, made once: a name longer than the short-string
// buffer would otherwise allocate each time it is played during a run.
const std::string kMusic = "background.mp3";
const std::string kSoundJump = "Sounds/jump.wav";
const std::string kSoundMarioJump = "Sounds/sfx_mario_jump1.wav";
const std::string kSoundSonicJump = "Sounds/sfx_sonic_jump.wav";
const std::string kSoundRyuJump = "Sounds/sfx_ryu_shoryuken.wav";
const std::string kSoundSamusJump = "Sounds/sfx_samus_screw.wav";
const std::string kSoundHitEnemy = "Sounds/hitEnemy.wav";
const std::string kSoundCrashing = "Sounds/crashing.wav";
const std::string kSoundButton = "Sounds/sfx_button.wav";
const std::string kSoundTv = "Sounds/tvlayer.wav";
const std::string kBestScoreKey = "BestScore1";

// Display colours.
constexpr engine::Color3B kYellow(255, 247, 0);
constexpr engine::Color3B kGreen(91, 241, 0);
constexpr engine::Color3B kWhite(255, 255, 255);

// The seed source of every set-up: the clock unless replaced.
std::optional<long> seedOverride;

engine::Audio* audio() {
  return engine::Audio::getInstance();
}

// A label of the game screen: centred alignment, no width limit.
engine::Ptr<engine::Label> makeLabel(const char* font, const char* text) {
  return engine::Label::createWithBMFont(font, text, engine::TextHAlignment::CENTER);
}

}  // namespace

// ---------------------------------------------------------------------------
// Factories and set-up

engine::Ptr<engine::Scene> GameLayer::scene() {
  engine::Ptr<engine::Scene> scene = engine::Scene::create();
  scene->setTag(kTag);
  engine::Ptr<GameLayer> layer = create();
  if (layer) {
    layer->setTag(kTag);
    scene->addChild(layer);
  }
  return scene;
}

engine::Ptr<GameLayer> GameLayer::create() {
  engine::Ptr<GameLayer> layer(new GameLayer());
  if (!layer->init()) return nullptr;
  return layer;
}

void GameLayer::setSeedOverride(std::optional<long> seed) {
  seedOverride = seed;
}

long GameLayer::seedForSetUp() {
  return seedOverride ? *seedOverride : static_cast<long>(std::time(nullptr));
}

bool GameLayer::init() {
  if (!engine::Layer::init()) return false;

  engine::Director* director = engine::Director::getInstance();
  winSize = director->getWinSize();
  visibleSize = director->getVisibleSize();
  originX = director->getVisibleOrigin().x;
  originY = director->getVisibleOrigin().y;
  // The game-over panel's pictures are made for a visible area as tall as
  // the window; on a wider frame they shrink with it, so that the panel
  // and its buttons stay inside the screen. Exactly 1 up to 16:9.
  panelScale = std::min(1.0f, visibleSize.height / winSize.height);

  screenHeightFactor = engine::Settings::getInstance()->getFloatForKey("ScreenHeightFactor");

  srand48(seedForSetUp());

  guardarBalance();
  createGameScreen();
  resetGame();

  engine::Ptr<engine::EventListenerTouchOneByOne> touches =
      engine::EventListenerTouchOneByOne::create();
  touches->onTouchBegan = [this](engine::Touch* touch) { return onTouchBegan(touch); };
  touches->onTouchEnded = [this](engine::Touch* touch) { onTouchEnded(touch); };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

  engine::Device::setAccelerometerEnabled(true);
  engine::Ptr<engine::EventListenerAcceleration> accelerometer =
      engine::EventListenerAcceleration::create(
          [this](const engine::Acceleration& sample) { onAcceleration(sample); });
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(accelerometer, this);

  scheduleUpdate();
  return true;
}

void GameLayer::startGame() {
  terrain->setStartTerrain(true);
  enemyManager->setStartEnemies(true);
}

// ---------------------------------------------------------------------------
// Reset

void GameLayer::resetGame() {
  // The countdown's first number, and the screen's height factor.
  countdownLabel->setString("3");
  screenHeightFactor = engine::Settings::getInstance()->getFloatForKey("ScreenHeightFactor");

  // The run's counters and timers, and the best score as stored.
  score = 0;
  bestScore = engine::Settings::getInstance()->getIntegerForKey(kBestScoreKey);
  combo = 0;
  comboUsed = 0;
  lastComboShown = 0;
  comboShowing = false;
  comboTimerArmed = true;
  landed = true;
  enemyTimer = -5.0f;
  powerUpTimer = 20.0f;

  // The score and best texts, and where they stand.
  formatScore(0, scoreText);
  shownScore = 0;
  scoreLabel->setString(scoreText);
  finalScoreLabel->setString(scoreText);
  scoreLabel->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
  scoreLabel->setPosition(originX + 0.725f * visibleSize.width,
                          originY + 0.99f * visibleSize.height);
  scoreCaption->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
  scoreCaption->setPosition(originX + 0.7f * visibleSize.width,
                            originY + 0.99f * visibleSize.height);
  formatScore(bestScore > 999999 ? 999999 : bestScore, bestText);
  bestLabel->setString(bestText);
  finalBestLabel->setString(bestText);
  bestLabel->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
  bestLabel->setPosition(originX + 0.725f * visibleSize.width,
                         originY + 0.93f * visibleSize.height);
  bestCaption->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
  bestCaption->setPosition(originX + 0.7f * visibleSize.width,
                           originY + 0.93f * visibleSize.height);

  // The combo labels, parked off screen.
  comboCountLabel->setString("Combo");
  for (engine::Label* label : {comboCountLabel, comboLabel}) {
    label->stopAllActions();
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setAlignment(engine::TextHAlignment::RIGHT);
  }
  comboCountLabel->setPosition(originX + 1.5f * visibleSize.width,
                               originY + 0.8f * visibleSize.height);
  comboLabel->setPosition(originX + 1.5f * visibleSize.width,
                          originY + 0.725f * visibleSize.height);

  // Into the countdown, with the music playing.
  state = GameState::COUNTDOWN;
  countdownLabel->setVisible(true);
  if (!audio()->isBackgroundMusicPlaying()) audio()->playBackgroundMusic(kMusic, true);

  // The lent labels, last to first.
  for (auto* list : {&pointLabels, &coinLabels}) {
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      (*it)->stopAllActions();
      (*it)->setVisible(false);
      (*it)->setOpacity(255);
    }
  }

  // No freeze and no shake are carried over. A Restart from a pause taken during a hit-stop would
  // otherwise leave the actors frozen and the puff up: the freeze is ended as its last frame ends
  // it.
  if (hitStop > 0.0f && !hitStopFresh) releaseHitStop();
  hitStop = 0.0f;
  hitStopFresh = true;
  shakeNow = {};
  shakePrev = {};
  shakeCount = 0;
  shakeQuietTime = 0.0f;

  // Every run starts on the first level.
  levelsExhausted = false;
  levelIndex = 0;
  applyLevel();

  // The television works again, and no game-over is on its way.
  noiseDelay = kFirstNoiseDelay;
  noiseDelayTimer = 0.0f;
  tvOk = true;
  gameOverTimer = 0.0f;
  gameOverDelay = 0.0f;
  gameOverPending = false;
  countdownLabel->setScale(15.0f);
  countdownLabel->setOpacity(0);
  setNoise(false);
  // The repair prompt goes with the static, as at a crash: a Restart during
  // a malfunction would otherwise leave it wobbling over a clear picture,
  // and the next malfunction would start its wobble a second time.
  shakeLabel->stopAllActions();
  shakeLabel->setVisible(false);

  // The countdown. What the label still runs from an earlier countdown
  // is stopped first: a Restart taken during "GO!" would otherwise let the
  // old sequence's last call hide the new "3" and show the display.
  countdownLabel->stopAllActions();
  buildCountdown();
  countdownLabel->runAction(countdownFrom3);

  // What only a run in play or its end shows stays hidden until then.
  for (engine::Node* node : std::initializer_list<engine::Node*>{
           hat, pauseButtonMenu, scoreLabel, scoreCaption, bestLabel, bestCaption, pauseShade,
           pauseMenu, gameOverBackground, gameOverMenu, finalScoreLabel, finalBestLabel}) {
    node->setVisible(false);
  }
  particlesLeft->setVisible(false);
  particlesLeft->stopSystem();
  particlesRight->setVisible(false);
  particlesRight->stopSystem();

  // Unpaused, and the run starts.
  paused = false;
  startGame();
  running = true;
}

// ---------------------------------------------------------------------------
// The per-frame step

void GameLayer::update(float dt) {
  // How many nominal frames this frame's time is worth.
  frameScale = dt / baseFrameTime;

  // The game-over panel comes gameOverDelay after the crash, also while
  // stopped or paused.
  if (gameOverPending) {
    gameOverTimer += dt;
    if (gameOverTimer > gameOverDelay) showGameOverPanel();
  }

  // Stopped or paused: nothing below moves.
  if (!running || paused) return;

  // Music keep-alive (it was stopped when the app went to the background).
  if (!audio()->isBackgroundMusicPlaying() && state == GameState::PLAYING) {
    audio()->playBackgroundMusic(kMusic, true);
  }

  // The TV malfunction counts on through a hit-stop.
  scheduleMalfunction(dt);

  // A hit-stop freezes everything below. It is released once the time
  // left reaches 0, so frame times that add up to exactly the freeze also
  // end it.
  if (hitStop > 0.0f) {
    if (hitStopFresh) {
      enemyManager->pauseEnemies(true);
      player->hitPausePlayer(true);
      hitStopFresh = false;
    }
    hitStop -= dt;
    if (hitStop <= 0.0f) {
      releaseHitStop();
      hitStop = 0.0f;
      hitStopFresh = true;
    }
    return;
  }

  // The enemies' and the power-ups' deployment timers.
  enemyTimer += dt;
  if (enemyTimer > enemyInterval) {
    enemyTimer = 0.0f;
    if (state == GameState::PLAYING) enemyManager->deployEnemy(terrain);
  }
  powerUpTimer += dt;
  if (powerUpTimer > powerUpInterval) {
    powerUpTimer = 0.0f;
    if (state == GameState::PLAYING) terrain->deployPowerUp(player);
  }

  // The crash test. The rest of this frame still runs.
  if ((player->getPositionY() < -player->getHeight() ||
       player->getPositionX() < -player->getWidth() * 0.5f) &&
      state == GameState::PLAYING) {
    gameOver();
  }

  // The runner, then the world under it.
  player->update(dt);
  terrain->move(player->getVector().x * frameScale);
  enemyManager->move(player->getVector().x * frameScale);

  // Collisions, unless the runner has crashed.
  if (player->getState() != PlayerState::CRASHED) {
    terrain->checkCollision(player);
    applyLandingRule();
    updateComboTimer(dt);
    const int kills = enemyManager->checkCollision(player);
    if (kills > 0) {
      scoreKills(kills);
    } else if (kills == EnemyManager::kFormLost) {
      startHitStop();
    }
    // A plain runner that crashed into an enemy (-1 to -4) needs nothing
    // here: the run ends once it has left the screen.
    if (terrain->checkPowerUpCollision(player)) startHitStop();
    const int coins = terrain->checkCoinsCollision(player);
    if (coins > 0) scoreCoins(coins);
  }

  // The runner takes the place this frame's collisions left it.
  player->place(frameScale);

  // The camera follows a high runner.
  const float cameraLine = 0.6f * winSize.height;
  const float nextY = player->getNextPosition().y;
  world->setPositionY(nextY > cameraLine ? (cameraLine - nextY) * 0.8f : 0.0f);
  placeNightSky();

  // Parallax, only while the runner moves forward.
  float v = player->getVector().x;
  if (v > 0.0f) {
    const float backgroundWidth = background->getContentSize().width;
    background->setPositionX(background->getPositionX() - v * 0.25f * frameScale);
    if (background->getPositionX() < -backgroundWidth) {
      background->setPositionX(background->getPositionX() + backgroundWidth);
    }
    const float lampWidth = lamps->getContentSize().width;
    lamps->setPositionX(lamps->getPositionX() - v * 4.0f * frameScale);
    if (lamps->getPositionX() < -24.0f * lampWidth) {
      lamps->setPositionX(lamps->getPositionX() + 24.0f * lampWidth);
    }
    for (engine::Sprite* cloud : clouds) {
      const float halfWidth = cloud->getContentSize().width * 0.5f;
      cloud->setPositionX(cloud->getPositionX() - v * 0.15f * frameScale);
      if (cloud->getPositionX() + halfWidth < 0.0f) {
        cloud->setPositionX(originX + visibleSize.width + halfWidth);
      }
    }
  }

  // The score display and the shake count's quiet time.
  v = player->getVector().x;
  if (terrain->getStartTerrain() && v > 0.0f) {
    refreshScoreDisplay();
    updateShake(dt);
  }

  // A SAMUS runner that flies too high loses its form.
  if (!player->getOverEnd() && player->bottom() > 3.25f * winSize.height &&
      player->getCharacter() == Character::SAMUS) {
    player->charNormal(1);
    player->setColisionable(false);
    player->flashPlayer();
    audio()->playEffect(kSoundHitEnemy);
    startHitStop();
    player->setOverEnd(true);
  }
  if (player->getOverEnd() && player->bottom() < winSize.height) player->setOverEnd(false);

  // The next level, once the score passes its trigger.
  if (!levelsExhausted && score > pointsTrigger) applyLevel();
}

void GameLayer::placeNightSky() {
  const float bottom =
      world->getPositionY() + background->getContentSize().height - kNightSkyOverlap;
  const float top = originY + visibleSize.height;
  // At a resting camera the picture reaches past the visible top: the fill
  // stays out of the draw list, so such a frame draws exactly what it drew
  // before the fill existed.
  const bool shown = bottom < top;
  nightSky->setVisible(shown);
  if (!shown) return;
  nightSky->setPositionY(bottom);
  nightSky->setContentSize(engine::Size(visibleSize.width, top - bottom));
}

void GameLayer::startHitStop() {
  hitStop = kHitStopSeconds;
}

void GameLayer::releaseHitStop() {
  enemyManager->pauseEnemies(false);
  player->hitPausePlayer(false);
}

// ---------------------------------------------------------------------------
// The screen

void GameLayer::createGameScreen() {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const float windowH = winSize.height;

  // The sky.
  engine::Ptr<engine::LayerGradient> sky = engine::LayerGradient::create(
      engine::Color4B(1, 133, 233, 255), engine::Color4B(85, 208, 185, 255));
  sky->setContentSize(engine::Size(W, H));
  sky->setPosition(originX, originY);
  addChild(sky, 0);
  skyGradient = sky.get();

  // Not one of the screen's fixed nodes but our own: the night above the
  // skyline picture, a flat fill of its top row's colour between the sky
  // gradient and the world. The picture is only as tall as a resting camera
  // can see; when the camera follows a high jump, this fill keeps the
  // daytime gradient hidden instead of a taller picture (which would push
  // the biggest sprite sheet past 4096 pixels a side).
  engine::Ptr<engine::LayerColor> night =
      engine::LayerColor::create(engine::Color4B(kNightSky, 255), W, 0.0f);
  night->setPosition(originX, originY + H);
  night->setVisible(false);
  addChild(night, 0);
  nightSky = night.get();

  // The world, one batch on the sprite sheet.
  engine::Ptr<engine::SpriteBatchNode> batch =
      engine::SpriteBatchNode::create("sprite_sheet.png", 200);
  batch->setPosition(0.0f, 0.0f);
  addChild(batch, 1);
  world = batch.get();

  // The background, and its copy overlapping by 2 points.
  engine::Ptr<engine::Sprite> back = engine::Sprite::createWithSpriteFrameName("background_1.png");
  back->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  back->setPosition(0.0f, 0.0f);
  world->addChild(back, 0);
  background = back.get();
  engine::Ptr<engine::Sprite> back2 = engine::Sprite::createWithSpriteFrameName("background_1.png");
  back2->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  back2->setPosition(background->getContentSize().width - 2.0f, 0.0f);
  background->addChild(back2, 0);

  // The lamps, three strips 24 lamps apart.
  engine::Ptr<engine::Sprite> lamp = engine::Sprite::createWithSpriteFrameName("lamp.png");
  lamp->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  lamp->setPosition(0.0f, 0.0f);
  world->addChild(lamp, 2);
  lamps = lamp.get();
  const float lampWidth = lamps->getContentSize().width;
  for (float k : {24.0f, 48.0f}) {
    engine::Ptr<engine::Sprite> more = engine::Sprite::createWithSpriteFrameName("lamp.png");
    more->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    more->setPosition(k * lampWidth, 0.0f);
    lamps->addChild(more, 0);
  }

  // The clouds.
  for (int i = 0; i < 4; ++i) {
    engine::Ptr<engine::Sprite> cloud = engine::Sprite::createWithSpriteFrameName("cloud.png");
    cloud->setPosition(originX + 0.15f * W + static_cast<float>(i) * 0.25f * W,
                       windowH * (i % 2 == 0 ? 0.7f : 0.8f));
    world->addChild(cloud, 0);
    clouds[static_cast<size_t>(i)] = cloud.get();
  }

  // The terrain.
  engine::Ptr<Terrain> field = Terrain::create();
  world->addChild(field, 1);
  terrain = field.get();

  // The enemies.
  engine::Ptr<EnemyManager> enemies = EnemyManager::create();
  world->addChild(enemies, 1);
  enemyManager = enemies.get();

  // The runner.
  engine::Ptr<Player> runner = Player::create();
  world->addChild(runner, 1);
  player = runner.get();

  // The countdown and the display.
  auto addLabel = [this](const char* font, const char* text, engine::Vec2 anchor, float scale,
                         const engine::Color3B& color, int z) {
    engine::Ptr<engine::Label> label = makeLabel(font, text);
    label->setAnchorPoint(anchor);
    label->setScale(scale);
    label->setColor(color);
    addChild(label, z);
    return label.get();
  };
  countdownLabel = addLabel("big_font.fnt", "3", {0.5f, 0.5f}, 1.0f, kYellow, 2);
  countdownLabel->setPosition(originX + 0.5f * W, originY + 0.5f * H);
  scoreLabel = addLabel("font.fnt", "000000", {1.0f, 0.0f}, 1.0f, kYellow, 2);
  scoreCaption = addLabel("font.fnt", "Score:", {0.0f, 0.5f}, 1.0f, kYellow, 2);
  bestLabel = addLabel("font.fnt", "000000", {1.0f, 0.0f}, 0.75f, kYellow, 2);
  bestCaption = addLabel("font.fnt", "Best:", {0.0f, 0.5f}, 0.75f, kYellow, 2);
  comboCountLabel = addLabel("font.fnt", "Display", {0.5f, 0.5f}, 1.3f, kYellow, 2);
  comboCountLabel->setPosition(originX + 1.5f * W, originY + 0.8f * H);
  comboLabel = addLabel("font.fnt", "COMBO!", {0.5f, 0.5f}, 1.3f, kYellow, 2);
  comboLabel->setPosition(originX + 1.5f * W, originY + 0.725f * H);

  // The hat, placed at the crash.
  engine::Ptr<engine::Sprite> hatSprite = engine::Sprite::createWithSpriteFrameName("hat.png");
  world->addChild(hatSprite, 1);
  hat = hatSprite.get();
  hatSpin = engine::RotateBy::create(2.0, 660.0f);
  hatJump = engine::JumpBy::create(2.0, engine::Vec2(0.0f, 10.0f), 0.8f * H, 1);

  // The floating points labels, lent to the enemies and the terrain.
  pointLabels.clear();
  for (int i = 0; i < 6; ++i) {
    engine::Label* label = addLabel("font.fnt", "+10", {0.5f, 0.5f}, 0.75f, kYellow, 1);
    label->setPosition(0.0f, 0.0f);
    pointLabels.push_back(label);
  }
  enemyManager->setLabelsReference(pointLabels);
  coinLabels.clear();
  for (int i = 0; i < 6; ++i) {
    engine::Label* label = addLabel("font.fnt", "10", {0.5f, 0.5f}, 0.75f, kYellow, 1);
    label->setPosition(0.0f, 0.0f);
    coinLabels.push_back(label);
  }
  terrain->setLabelsReference(coinLabels);

  // The static of a malfunction (hidden by the first reset).
  engine::Ptr<TVNoise> noise = TVNoise::create();
  addChild(noise, 2);
  tvNoise = noise.get();

  // The repair prompt and its wobble.
  shakeLabel = addLabel("font.fnt", "SHAKE\nTO FIX!", {1.0f, 0.0f}, 1.5f, kYellow, 2);
  shakeLabel->setPosition(originX + 0.9f * W, originY + H * 0.1f);
  shakeLabel->setVisible(false);
  shakeWobble = engine::RepeatForever::create(engine::Sequence::create(
      {engine::EaseInOut::create(engine::RotateTo::create(0.2, -10.0f), 2.0f),
       engine::EaseInOut::create(engine::RotateTo::create(0.2, 10.0f), 2.0f)}));

  // The television frame.
  engine::Ptr<TVLayer> frame = TVLayer::create();
  if (frame) addChild(frame, 2);
  comboExitAction = engine::MoveBy::create(0.2, engine::Vec2(0.5f * W, 0.0f));
  comboExitCopy = comboExitAction->clone();
  comboZoom = engine::ScaleTo::create(0.2, 1.3f);
  comboZoomCopy = comboZoom->clone();

  // The PAUSE button.
  auto pauseLabel = [](const engine::Color3B& color) {
    engine::Ptr<engine::Label> label = makeLabel("font.fnt", "PAUSE");
    label->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    label->setColor(color);
    label->setScale(1.0f);
    return label;
  };
  engine::Ptr<engine::MenuItemSprite> pauseItem =
      engine::MenuItemSprite::create(pauseLabel(kYellow), pauseLabel(kGreen),
                                     [this](engine::Ref* sender) { pauseGame(sender, true); });
  pauseItem->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
  engine::Ptr<engine::Menu> pauseButton = engine::Menu::create({pauseItem.get()});
  pauseButton->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
  pauseButton->setPosition(originX + 0.15f * W, originY + 0.99f * H);
  addChild(pauseButton, 2);
  pauseButtonMenu = pauseButton.get();

  // The shade under the pause menu.
  engine::Ptr<engine::LayerColor> shade =
      engine::LayerColor::create(engine::Color4B(0, 0, 0, 159), W, H);
  shade->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  shade->setPosition(originX, originY);
  addChild(shade, 2);
  pauseShade = shade.get();

  // The pause menu.
  auto menuItem = [](const char* text, engine::MenuItem::Callback callback) {
    auto label = [text](const engine::Color3B& color) {
      engine::Ptr<engine::Label> l = makeLabel("font.fnt", text);
      l->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      l->setColor(color);
      return l;
    };
    engine::Ptr<engine::MenuItemSprite> item =
        engine::MenuItemSprite::create(label(kYellow), label(kGreen), std::move(callback));
    item->setScale(1.5f);
    return item;
  };
  engine::Ptr<engine::MenuItemSprite> resume =
      menuItem("Resume", [this](engine::Ref* sender) { pauseGame(sender, false); });
  engine::Ptr<engine::MenuItemSprite> restart =
      menuItem("Restart", [this](engine::Ref* sender) { goToReset(sender); });
  engine::Ptr<engine::MenuItemSprite> backToMenu =
      menuItem("Back to Menu", [this](engine::Ref* sender) { goToMainMenu(sender); });
  engine::Ptr<engine::Menu> menu =
      engine::Menu::create({resume.get(), restart.get(), backToMenu.get()});
  menu->alignItemsVerticallyWithPadding(0.05f * H);
  menu->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  menu->setPosition(originX + 0.5f * W, originY + 0.5f * H);
  addChild(menu, 2);
  pauseMenu = menu.get();

  // The game-over panel's background.
  engine::Ptr<engine::Sprite> panel = engine::Sprite::create("score_bg.png");
  panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  panel->setPosition(originX + 0.5f * W, originY + 0.5f * H);
  panel->setScale(panelScale);
  panel->setVisible(false);
  addChild(panel, 1);
  gameOverBackground = panel.get();

  // Replay and the main-menu button.
  engine::Ptr<engine::MenuItemImage> replay =
      engine::MenuItemImage::create("button_replay.png", "button_replay_off.png",
                                    [this](engine::Ref* sender) { goToReset(sender); });
  replay->getNormalImage()->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
  replay->getSelectedImage()->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
  replay->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
  replay->setScale(0.75f * panelScale);
  engine::Ptr<engine::MenuItemImage> mainMenu =
      engine::MenuItemImage::create("button_main_menu.png", "button_main_menu_off.png",
                                    [this](engine::Ref* sender) { goToMainMenu(sender); });
  mainMenu->getNormalImage()->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
  mainMenu->getSelectedImage()->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
  mainMenu->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
  mainMenu->setScale(0.75f * panelScale);
  engine::Ptr<engine::Menu> overMenu = engine::Menu::create({replay.get(), mainMenu.get()});
  const float b = replay->getBoundingBox().size.width;
  replay->setPosition(-0.15f * b, 0.0f);
  mainMenu->setPosition(0.15f * b, 0.0f);
  overMenu->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
  overMenu->setPosition(originX + 0.5f * W, originY + 0.15f * H);
  overMenu->setVisible(false);
  addChild(overMenu, 1);
  gameOverMenu = overMenu.get();

  // The final score and best.
  finalScoreLabel = addLabel("big_font.fnt", "99999", {0.5f, 0.5f}, 0.85f * panelScale, kWhite, 1);
  finalScoreLabel->setPosition(originX + 0.5f * W, originY + 0.55f * H);
  finalScoreLabel->setVisible(false);
  finalBestLabel = addLabel("font.fnt", "99999", {0.5f, 0.5f}, panelScale, kWhite, 1);
  finalBestLabel->setPosition(originX + 0.5f * W, originY + 0.25f * H);
  finalBestLabel->setVisible(false);

  // The two particle bursts of the panel.
  auto particles = [this](float x, float y) {
    engine::Ptr<engine::ParticleSystem> system =
        engine::ParticleSystem::create("particle_texture.plist");
    system->stopSystem();
    system->setPosition(x, y);
    system->setScale(screenHeightFactor * panelScale);
    system->setVisible(false);
    addChild(system, 1);
    return system.get();
  };
  particlesLeft = particles(originX + 0.32f * W, originY + 0.55f * H);
  particlesRight = particles(originX + 0.68f * W, originY + 0.55f * H);

  baseFrameTime = 1.0f / 60.0f;
}

// ---------------------------------------------------------------------------
// Balance and levels

void GameLayer::guardarBalance() {
  levels = Balance::read("balance.plist");
}

void GameLayer::applyLevel() {
  // The balance file was checked as a whole when read; an empty list is
  // left only when a test's fatal-error handler returned.
  if (levels.empty() || levelIndex < 0 || static_cast<size_t>(levelIndex) >= levels.size()) {
    levelsExhausted = true;
    return;
  }
  const Balance::Level& level = levels[static_cast<size_t>(levelIndex)];

  player->setMaxSpeed(level.speed * screenHeightFactor);
  enemyManager->setEnemyDeathDuration(level.enemyDeathAnimation);

  enemyInterval = level.enemyInterval;
  const int32_t* e = level.enemyTypes;
  enemyManager->setPatterns(e[0], e[1], e[2], e[3]);

  powerUpInterval = level.powerUpInterval;
  const int32_t* p = level.powerUpTypes;
  terrain->setPatternsPowerUps(p[0], p[1], p[2], p[3], p[4]);

  const int32_t* b = level.patterns;
  terrain->setPatternsBlocks(b[0], b[1], b[2], b[3], b[4]);
  terrain->setPatternsWidths(level.widths[0], level.widths[1], level.widths[2]);
  const int32_t* h = level.heights;
  terrain->setPatternsHeights(h[0], h[1], h[2], h[3], h[4]);
  const int32_t* c = level.coins;
  terrain->setPatternsCoins(c[0], c[1], c[2], c[3]);

  ++levelIndex;
  if (static_cast<size_t>(levelIndex) == levels.size()) {
    levelsExhausted = true;
  } else {
    pointsTrigger = levels[static_cast<size_t>(levelIndex)].pointsTrigger;
  }
}

// ---------------------------------------------------------------------------
// Input and shake

bool GameLayer::onTouchBegan(engine::Touch* /*touch*/) {
  if (paused || hitStop > 0.0f) return true;
  if (state == GameState::PLAYING) {
    if (player->getState() == PlayerState::AIRBORNE) {
      // The plain runner cannot float: a tap in the air does nothing for it.
      if (player->getCharacter() != Character::NORMAL) {
        player->setFloating(!player->getFloating());
      }
    } else if (player->getState() != PlayerState::CRASHED) {
      player->startJump();
      landed = false;
      playJumpEffects();
    }
  }
  return true;
}

void GameLayer::onTouchEnded(engine::Touch* /*touch*/) {
  if (hitStop > 0.0f || state != GameState::PLAYING) return;
  player->endJump();
}

void GameLayer::playJumpEffects() {
  switch (player->getCharacter()) {
    case Character::NORMAL:
      audio()->playEffect(kSoundJump);
      player->playNormal(2);
      break;
    case Character::MARIO:
      audio()->playEffect(kSoundMarioJump);
      player->playMario(2);
      break;
    case Character::KIRBY:
      audio()->playEffect(kSoundJump);
      player->playKirby(2);
      break;
    case Character::SONIC:
      audio()->playEffect(kSoundSonicJump);
      player->playSonic(2);
      break;
    case Character::RYU:
      audio()->playEffect(kSoundRyuJump);
      player->playRyu(2);
      break;
    case Character::SAMUS:
      audio()->playEffect(kSoundSamusJump);
      player->playSamus(2);
      player->setSamuseando(true);
      break;
  }
}

void GameLayer::onAcceleration(const engine::Acceleration& sample) {
  shakeNow = {sample.x * 4.0, sample.y * 4.0, sample.z * 4.0};
  bool shake = false;
  for (size_t axis = 0; axis < 3 && !shake; ++axis) {
    shake = std::fabs(shakeNow[axis] - shakePrev[axis]) >= 1.75;
  }
  if (shake) {
    ++shakeCount;
    shakeQuietTime = 0.0f;
  }
  if (shakeCount >= kShakesToRepair) {
    setNoise(false);
    tvOk = true;
    shakeLabel->stopAllActions();
    shakeLabel->setVisible(false);
    // A repair made while the pause menu is up hides the prompt, and the
    // resume then leaves the hidden label alone: released here, or the next
    // malfunction's wobble would start frozen.
    shakeLabel->resume();
  }
  shakePrev = shakeNow;
}

bool GameLayer::updateShake(float dt) {
  shakeQuietTime += dt;
  if (shakeQuietTime >= 1.0f) {
    shakeCount = 0;
    return true;
  }
  return false;
}

void GameLayer::pauseShake(bool pause) {
  if (pause) {
    shakeLabel->pause();
  } else {
    shakeLabel->resume();
  }
}

// ---------------------------------------------------------------------------
// Countdown, pause, game over, restart and leaving

void GameLayer::buildCountdown() {
  auto call = [this](int value) {
    return engine::CallFuncN::create(
        [this, value](engine::Node* sender) { introCallback(sender, value); });
  };
  countdownFrom3 = engine::Sequence::create(
      {engine::DelayTime::create(0.75), engine::FadeIn::create(0.01),
       engine::ScaleTo::create(0.5, 2.0f), engine::DelayTime::create(0.5), call(2)});
  countdownFrom2 = engine::Sequence::create(
      {engine::ScaleTo::create(0.5, 2.0f), engine::DelayTime::create(0.5), call(1)});
  countdownFrom1 = engine::Sequence::create(
      {engine::ScaleTo::create(0.5, 2.0f), engine::DelayTime::create(0.5), call(0)});
  countdownGo =
      engine::Sequence::create({engine::ScaleTo::create(0.5, 2.0f), engine::DelayTime::create(0.5),
                                engine::FadeOut::create(0.5), call(-1)});
}

void GameLayer::introCallback(engine::Node* /*sender*/, int value) {
  switch (value) {
    case 2:
    case 1: {
      char digit[12];
      std::snprintf(digit, sizeof digit, "%i", value);
      countdownLabel->setString(digit);
      countdownLabel->setScale(15.0f);
      countdownLabel->runAction(value == 2 ? countdownFrom2 : countdownFrom1);
      break;
    }
    case 0:
      state = GameState::PLAYING;
      countdownLabel->setString("GO!");
      countdownLabel->setScale(15.0f);
      countdownLabel->runAction(countdownGo);
      break;
    case -1:
      countdownLabel->setVisible(false);
      countdownLabel->setOpacity(255);
      for (engine::Node* node : std::initializer_list<engine::Node*>{
               pauseButtonMenu, scoreLabel, scoreCaption, bestLabel, bestCaption}) {
        node->setVisible(true);
      }
      break;
    default:
      break;
  }
}

void GameLayer::pauseGame(engine::Ref* /*sender*/, bool pause) {
  paused = pause;
  pauseShade->setVisible(pause);
  pauseMenu->setVisible(pause);
  for (engine::Node* node : std::initializer_list<engine::Node*>{
           pauseButtonMenu, scoreLabel, scoreCaption, bestLabel, bestCaption}) {
    node->setVisible(!pause);
  }
  // A hit-stop's freeze holds the runner and the enemies until it ends, so
  // Resume leaves them as Pause found them: frozen.
  const bool actorsFrozen = hitStop > 0.0f && !hitStopFresh;
  if (pause || !actorsFrozen) {
    enemyManager->pauseEnemies(pause);
    player->pausePlayer(pause);
  } else {
    player->pausePuff(false);
  }
  terrain->pauseTerrain(pause);
  pauseLabels(pause);
  if (shakeLabel->isVisible()) pauseShake(pause);
  if (pause) {
    audio()->pauseAllEffects();
    audio()->pauseBackgroundMusic();
  } else {
    audio()->resumeAllEffects();
    audio()->resumeBackgroundMusic();
  }
}

void GameLayer::pauseLabels(bool pause) {
  auto apply = [pause](engine::Node* node) {
    if (pause) {
      node->pause();
    } else {
      node->resume();
    }
  };
  for (auto it = pointLabels.rbegin(); it != pointLabels.rend(); ++it) apply(*it);
  for (auto it = coinLabels.rbegin(); it != coinLabels.rend(); ++it) apply(*it);
  apply(comboCountLabel);
  apply(comboLabel);
}

void GameLayer::gameOver() {
  // The display only follows the score while the runner moves forward, so
  // points taken in the frame of a crash into a wall (the runner is knocked
  // back at once) would never reach the best score: the run's last score is
  // shown and, when it beats the best, kept before the run ends.
  refreshScoreDisplay();
  // The run stops and its display goes.
  running = false;
  state = GameState::GAME_OVER;
  for (engine::Node* node : std::initializer_list<engine::Node*>{
           pauseButtonMenu, scoreLabel, scoreCaption, bestLabel, bestCaption}) {
    node->setVisible(false);
  }
  gameOverPending = true;
  gameOverDelay = 2.0f;

  // No more malfunctions.
  setNoise(false);
  shakeLabel->stopAllActions();
  shakeLabel->setVisible(false);
  audio()->stopAllEffects();
  noiseDelay = 100000.0f;

  // A combo still on screen slides away; labels already moving are left.
  if (comboCountLabel->getNumberOfRunningActions() == 0) {
    comboCountLabel->runAction(comboExitAction);
    comboLabel->runAction(comboExitCopy);
  }

  // The hat flies off.
  hat->setPosition(originX + 0.2f * visibleSize.width, originY - 0.1f * visibleSize.height);
  hat->setVisible(true);
  hat->runAction(hatSpin);
  hat->runAction(hatJump);
  audio()->playEffect(kSoundCrashing);
}

void GameLayer::showGameOverPanel() {
  gameOverPending = false;
  gameOverBackground->setVisible(true);
  gameOverMenu->setVisible(true);
  finalScoreLabel->setVisible(true);
  finalBestLabel->setVisible(true);
  particlesLeft->setVisible(true);
  particlesLeft->resetSystem();
  particlesRight->setVisible(true);
  particlesRight->resetSystem();
}

void GameLayer::goToReset(engine::Ref* /*sender*/) {
  audio()->playEffect(kSoundButton);
  pauseGame(nullptr, false);
  hat->setVisible(false);
  hat->stopAllActions();
  terrain->reset();
  player->reset();
  enemyManager->reset();
  resetGame();
}

void GameLayer::goToMainMenu(engine::Ref* /*sender*/) {
  audio()->playEffect(kSoundButton);
  audio()->stopBackgroundMusic();
  // The way back to the title screen passes through a second of static.
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(
      kMenuFadeSeconds, SceneRouter::staticToMainMenu(kMenuStaticSeconds)));
}

void GameLayer::onExit() {
  countdownLabel->stopAllActions();
  countdownFrom3 = nullptr;
  countdownFrom2 = nullptr;
  countdownFrom1 = nullptr;
  countdownGo = nullptr;
  engine::Device::setAccelerometerEnabled(false);
  engine::Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(this);
  engine::Layer::onExit();
}

void GameLayer::showTutorial(engine::Ref* /*sender*/) {
  state = GameState::TUTORIAL;
  countdownLabel->setVisible(false);
}

void GameLayer::charNormal(engine::Ref* /*sender*/) {
  player->charNormal(1);
}
void GameLayer::charMario(engine::Ref* /*sender*/) {
  player->charMario(1);
}
void GameLayer::charKirby(engine::Ref* /*sender*/) {
  player->charKirby(1);
}
void GameLayer::charSonic(engine::Ref* /*sender*/) {
  player->charSonic(1);
}
void GameLayer::charRyu(engine::Ref* /*sender*/) {
  player->charRyu(1);
}

// ---------------------------------------------------------------------------
// TV malfunction

void GameLayer::scheduleMalfunction(float dt) {
  if (!tvOk) {
    startNoise(dt);
    return;
  }
  noiseDelayTimer += dt;
  if (noiseDelayTimer <= noiseDelay) return;
  noiseDelayTimer = 0.0f;
  noiseDelay = kNextNoiseDelay;
  // The delay also runs out during a countdown; only play breaks the set.
  if (state != GameState::PLAYING) return;
  tvOk = false;
  noisePhase = 1;
  shakeLabel->setVisible(true);
  shakeLabel->runAction(shakeWobble);
}

void GameLayer::setNoise(bool on) {
  tvNoise->setVisible(on);
  tvNoise->setRunning(on);
}

void GameLayer::startNoise(float dt) {
  switch (noisePhase) {
    case 1:
      setNoise(true);
      noiseSoundId = audio()->playEffect(kSoundTv);
      noiseTimer = 0.0f;
      noisePhase = 2;
      break;
    case 2:
      noiseTimer += dt;
      if (noiseTimer > 0.134f) {
        setNoise(false);
        audio()->stopEffect(noiseSoundId);
        noiseTimer = 0.0f;
        noisePhase = 3;
      }
      break;
    case 3:
      noiseTimer += dt;
      if (noiseTimer > 0.834f) noisePhase = 1;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Scores, combos and the score texts

void GameLayer::formatScore(int32_t value, char (&text)[100]) {
  const char* format = "%i";
  if (value <= 9) {
    format = "00000%i";
  } else if (value <= 99) {
    format = "0000%i";
  } else if (value <= 999) {
    format = "000%i";
  } else if (value <= 9999) {
    format = "00%i";
  } else if (value <= 99999) {
    format = "0%i";
  }
  std::snprintf(text, sizeof text, format, value);
}

void GameLayer::scoreKills(int32_t kills) {
  combo += kills;
  player->setCombo(combo);
  // The enemy collision has already raised the runner's multiplier for them.
  comboUsed = player->getComboUsed();
  score += kills * comboUsed * 100;
  if (combo > 1 && combo != lastComboShown) showCombo();
}

void GameLayer::showCombo() {
  lastComboShown = combo;
  comboShowing = true;
  comboTimerArmed = false;
  comboTimer = 0.0f;
  player->setActualizarPuntaje(true);

  char text[100];
  std::snprintf(text, sizeof text, "%i-hit", combo);
  comboCountLabel->setString(text);
  comboCountLabel->stopAllActions();
  comboLabel->stopAllActions();
  comboCountLabel->setPosition(originX + 0.7f * visibleSize.width,
                               originY + 0.8f * visibleSize.height);
  comboLabel->setPosition(originX + 0.7f * visibleSize.width,
                          originY + 0.725f * visibleSize.height);
  comboCountLabel->setScale(2.34f);
  comboLabel->setScale(2.34f);
  comboCountLabel->runAction(comboZoom);
  comboLabel->runAction(comboZoomCopy);
}

void GameLayer::scoreCoins(int32_t coins) {
  const int32_t multiplier = player->getComboUsed();
  score += multiplier < 2 ? 10 * coins : 10 * coins * multiplier;
}

void GameLayer::applyLandingRule() {
  if (landed || player->getState() != PlayerState::RUNNING) return;
  landed = true;
  if (combo == 1) {
    // A single kill in that jump: no chain, and no multiplier unless a combo
    // is still on show.
    combo = 0;
    player->setCombo(0);
    lastComboShown = 0;
    if (!comboShowing) {
      comboUsed = 0;
      player->setComboUsed(0);
      player->setActualizarPuntaje(true);
    }
  } else if (!comboTimerArmed) {
    // The landing after a shown combo: its multiplier holds for a while.
    comboTimer = kComboBonusSeconds;
    comboTimerArmed = true;
    player->setActualizarPuntaje(false);
    combo = 0;
    player->setCombo(0);
    lastComboShown = 0;
  }
}

void GameLayer::updateComboTimer(float dt) {
  if (!comboTimerArmed || !comboShowing) return;
  comboTimer -= dt;
  if (comboTimer >= 0.0f) return;
  comboShowing = false;
  comboCountLabel->runAction(comboExitAction);
  comboLabel->runAction(comboExitCopy);
  comboUsed = combo;
  player->setComboUsed(comboUsed);
  player->setActualizarPuntaje(true);
}

void GameLayer::refreshScoreDisplay() {
  if (score != shownScore) {
    formatScore(score, scoreText);
    shownScore = score;
    scoreLabel->setString(scoreText);
    finalScoreLabel->setString(scoreText);
  }
  if (bestScore < score) {
    bestScore = score;
    engine::Settings::getInstance()->raiseIntegerForKey(kBestScoreKey, bestScore);
    formatScore(bestScore, bestText);
    bestLabel->setString(bestText);
    finalBestLabel->setString(bestText);
  }
}
