#include "autoplay.h"

#include <algorithm>
#include <cmath>

#include "app/scene_router.h"
#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "engine/core/rect.h"
#include "engine/runtime/director.h"
#include "engine/scene/label.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/game_layer.h"
#include "input_sink.h"
#include "menus/main_menu_layer.h"
#include "menus/tutorial_layer_a1.h"
#include "player/player.h"
#include "terrain/block.h"
#include "terrain/coin.h"
#include "terrain/terrain.h"

namespace {

constexpr int kHorizon = 100;   // frames simulated ahead
constexpr int kLatestWait = 2;  // frames a jump may still wait
constexpr int kHolds[] = {1, 2, 3, 4, 5, 6, 8, 10, 13, 16};
constexpr float kLandSlack = 2.0f;  // points: a bottom this close above a roof lands on it
constexpr int kSettle = 30;         // frames a landing must leave to run on
constexpr double kShakeG = 1.2;

engine::Vec2 toScene(const engine::Node* parent, float x, float y) {
  return parent ? parent->convertToWorldSpace(engine::Vec2(x, y)) : engine::Vec2(x, y);
}

// The centre of a menu item, in scene coordinates.
engine::Vec2 centreOf(engine::Node* item) {
  const engine::Rect box = item->getBoundingBox();
  return toScene(item->getParent(), box.getMidX(), box.getMidY());
}

bool shownOnScreen(const engine::Node* node) {
  for (const engine::Node* n = node; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  return node != nullptr;
}

bool overlaps(float a0, float a1, float b0, float b1) {
  return a0 < b1 && b0 < a1;
}

}  // namespace

Autoplay::Autoplay(const Options& options) : options_(options), rng_(options.seed) {}

void Autoplay::beforeFrame(InputSink& input) {
  if (backgroundTicks_ > 0) {
    if (--backgroundTicks_ == 0) input.foreground();
    return;
  }
  if (fingerDown_ && --fingerFrames_ <= 0) {
    fingerDown_ = false;
    input.touchUp(options_.finger, fingerAt_);
  }

  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  if (!scene || director->isInTransition()) {
    waiting_ = false;
    return;
  }
  if (options_.mischief && chance(1.0 / 3000.0)) {
    if (fingerDown_) {
      fingerDown_ = false;
      input.touchCancel(options_.finger, fingerAt_);
    }
    ++stats_.backgrounds;
    backgroundTicks_ = between(5, 40);
    input.background();
    return;
  }
  if (GameLayer* layer = SceneRouter::runningGameLayer()) {
    playGame(input, *layer);
  } else if (options_.runnerOnly) {
    // The title screen and the tutorial are someone else's.
  } else if (scene->getTag() == MainMenuLayer::kTag) {
    if (auto* menu = dynamic_cast<MainMenuLayer*>(scene->getChildByTag(MainMenuLayer::kTag))) {
      playTitle(input, *menu);
    }
  } else if (scene->getTag() == TutorialLayerA1::kTag) {
    if (auto* tutorial =
            dynamic_cast<TutorialLayerA1*>(scene->getChildByTag(TutorialLayerA1::kTag))) {
      playTutorial(input, *tutorial);
    }
  }
}

// --- Menus.

bool Autoplay::readScreen(int lo, int hi) {
  if (!waiting_) {
    waiting_ = true;
    waitFrames_ = between(lo, hi);
  }
  if (--waitFrames_ > 0) return false;
  waiting_ = false;
  return true;
}

void Autoplay::playTitle(InputSink& input, MainMenuLayer& title) {
  layer_ = nullptr;
  engine::Menu* buttons = title.getButtonMenu();
  if (fingerDown_ || !shownOnScreen(buttons) || buttons->getChildren().size() < 2) return;
  if (!readScreen(20, 80)) return;
  // Play, tutorial, exit; the credits button has a menu of its own.
  if (options_.mischief) {
    const int roll = between(0, 99);
    engine::Menu* credits = title.getCreditsMenu();
    if (roll < 10 && shownOnScreen(credits) && !credits->getChildren().empty()) {
      ++stats_.creditsPresses;
      press(input, credits->getChildren().front().get());
      return;
    }
    if (roll < 20) {
      ++stats_.tutorialPresses;
      press(input, buttons->getChildren()[1].get());
      return;
    }
  }
  ++stats_.playPresses;
  press(input, buttons->getChildren().front().get());
}

void Autoplay::playTutorial(InputSink& input, TutorialLayerA1& tutorial) {
  layer_ = nullptr;
  if (fingerDown_ || !readScreen(40, 120)) return;
  // Page on to the end, which leads back to the title screen; now and then
  // close it early.
  engine::MenuItem* button = tutorial.getRightButton();
  if (options_.mischief && chance(0.1)) button = tutorial.getCloseButton();
  if (!shownOnScreen(button)) button = tutorial.getCloseButton();
  if (!shownOnScreen(button)) return;
  ++stats_.pageTurns;
  press(input, button);
}

void Autoplay::choosePauseItem(InputSink& input, GameLayer& layer) {
  engine::Menu* menu = layer.getPauseMenu();
  if (fingerDown_ || !shownOnScreen(menu) || menu->getChildren().size() < 3) return;
  if (!readScreen(10, options_.mischief ? 120 : 10)) return;
  // Resume, Restart, Back to Menu, top to bottom.
  int item = 0;
  if (options_.mischief) {
    const int roll = between(0, 99);
    item = roll < 60 ? 0 : roll < 85 ? 1 : 2;
  }
  if (item == 0) ++stats_.resumes;
  if (item == 1) ++stats_.restartPresses;
  if (item == 2) ++stats_.menuPresses;
  press(input, menu->getChildren()[static_cast<size_t>(item)].get());
}

void Autoplay::chooseGameOverItem(InputSink& input, GameLayer& layer) {
  engine::Menu* menu = layer.getGameOverMenu();
  if (fingerDown_ || !shownOnScreen(menu) || menu->getChildren().size() < 2) return;
  if (!readScreen(30, 120)) return;
  // Replay, then the main-menu button.
  const bool toMenu = options_.mischief && chance(0.2);
  if (toMenu) {
    ++stats_.menuPresses;
  } else {
    ++stats_.replayPresses;
  }
  press(input, menu->getChildren()[toMenu ? 1 : 0].get());
}

// --- A run.

void Autoplay::playGame(InputSink& input, GameLayer& layer) {
  if (layer_ != &layer || layer.getState() == GameState::COUNTDOWN) {
    if (layer_ != &layer || playFrames_ > 0) {
      // A new run: new layer, or the same layer reset.
      layer_ = &layer;
      playFrames_ = 0;
      // Some runs last past the first malfunction (40 s), so shakes happen too.
      giveUpAfter_ = options_.mischief ? between(300, 4200) : 0;
      waiting_ = false;
    }
  }
  if (layer.getPaused()) {
    if (!options_.runnerOnly) choosePauseItem(input, layer);
    return;
  }
  switch (layer.getState()) {
    case GameState::GAME_OVER:
      if (!options_.runnerOnly) chooseGameOverItem(input, layer);
      break;
    case GameState::PLAYING:
      playRun(input, layer);
      break;
    default:
      break;
  }
}

void Autoplay::playRun(InputSink& input, GameLayer& layer) {
  ++playFrames_;
  if (!look(layer)) return;
  learn(layer);

  // The prompt to shake is up: shake, one strong sample a frame.
  if (!options_.runnerOnly && shownOnScreen(layer.getShakeLabel())) {
    shakeSign_ = !shakeSign_;
    ++stats_.shakeSamples;
    input.accelerate(shakeSign_ ? kShakeG : -kShakeG, 0.0, -1.0);
  }

  if (options_.mischief) {
    mischiefInRun(input, layer);
    if (layer.getPaused()) return;
    // Given up: the runner is left to crash.
    if (giveUpAfter_ > 0 && playFrames_ > giveUpAfter_) return;
  }
  if (layer.getHitStop() > 0) return;
  decideJump(input);
}

void Autoplay::mischiefInRun(InputSink& input, GameLayer& layer) {
  if (fingerDown_ || !chance(1.0 / 2400.0)) return;
  engine::Menu* pause = layer.getPauseButtonMenu();
  if (!shownOnScreen(pause) || pause->getChildren().empty()) return;
  ++stats_.pauses;
  press(input, pause->getChildren().front().get());
}

// --- Seeing.

bool Autoplay::look(GameLayer& layer) {
  Player* player = layer.getPlayer();
  Terrain* terrain = layer.getTerrain();
  if (!player || !terrain) return false;
  const engine::Node* world = player->getParent();
  const engine::Vec2 lowLeft =
      toScene(world, static_cast<float>(player->left()), static_cast<float>(player->bottom()));
  const engine::Vec2 upRight =
      toScene(world, static_cast<float>(player->right()), static_cast<float>(player->top()));
  runner_ = Span{lowLeft.x, upRight.x, lowLeft.y, upRight.y};
  speed_ = player->getVector().x;
  vy_ = player->getVector().y;
  airborne_ = player->getState() == PlayerState::AIRBORNE;
  guestForm_ = player->getCharacter() != Character::NORMAL;

  roofCount_ = 0;
  knownRight_ = runner_.right;
  for (const Block* block : terrain->getBlocks()) {
    const engine::Vec2 a =
        toScene(terrain, static_cast<float>(block->left()), static_cast<float>(block->top()));
    const engine::Vec2 b =
        toScene(terrain, static_cast<float>(block->right()), static_cast<float>(block->top()));
    knownRight_ = std::max(knownRight_, b.x);
    if (block->getType() == 0 || roofCount_ == kMaxBlocks) continue;  // a gap has no roof
    roofs_[static_cast<size_t>(roofCount_++)] = Span{a.x, b.x, -1e9f, a.y};
  }

  enemyCount_ = 0;
  if (EnemyManager* manager = layer.getEnemyManager()) {
    for (const Enemy* enemy : manager->getActiveEnemies()) {
      if (enemyCount_ == kMaxEnemies) break;
      if (!enemy->isVisible() || enemy->getMuriendo() || !enemy->getColisionable()) continue;
      const engine::Node* parent = enemy->getParent();
      const engine::Vec2 a =
          toScene(parent, static_cast<float>(enemy->left()), static_cast<float>(enemy->bottom()));
      const engine::Vec2 b =
          toScene(parent, static_cast<float>(enemy->right()), static_cast<float>(enemy->top()));
      if (b.x < runner_.left) continue;  // behind
      enemies_[static_cast<size_t>(enemyCount_++)] = Span{a.x, b.x, a.y, b.y};
    }
  }

  coinCount_ = 0;
  const float reach = runner_.right + speed_ * kHorizon;
  for (const Coin* coin : terrain->getCoins()) {
    if (coinCount_ == kMaxCoins) break;
    if (!coin->isVisible()) continue;
    const engine::Node* parent = coin->getParent();
    const engine::Vec2 a = toScene(parent, coin->getPositionX(), coin->getPositionY());
    const engine::Vec2 b = toScene(parent, coin->getPositionX() + coin->getWidth(),
                                   coin->getPositionY() + coin->getHeight());
    if (b.x < runner_.left || a.x > reach) continue;
    coins_[static_cast<size_t>(coinCount_++)] = Span{a.x, b.x, a.y, b.y};
  }
  return true;
}

void Autoplay::learn(GameLayer& layer) {
  Player* player = layer.getPlayer();
  if (gravity_ == 0) {
    // First guesses, scaled to the screen: a player expects a jump of
    // about a third of the screen's height.
    const float scale = engine::Director::getInstance()->getWinSize().height / 1536.0f;
    gravity_ = 1.2f * scale;
    rise_ = 3.0f * scale;
    jumpTop_ = 30.0f * scale;
    terminal_ = 50.0f * scale;
  }
  const float ratio = engine::Director::getInstance()->getDeltaTime() * 60.0f;
  const bool jumping = player->getJumping();
  if (airborne_ && prevAirborne_ && ratio > 0.5f) {
    const float change = (vy_ - prevVy_) / ratio;
    if (!jumping && !prevJumping_ && !player->getFloating() && change < 0 &&
        vy_ > -terminal_ + 0.5f) {
      gravity_ += 0.25f * (-change - gravity_);
    }
    if (jumping && prevJumping_ && change > 0) rise_ += 0.25f * (change - rise_);
    // The touch was still held when the rise stopped by itself: that was
    // the top speed of a jump.
    if (prevJumping_ && !jumping && fingerDown_ && jumpHeld_) {
      jumpTop_ = std::max(jumpTop_, prevVy_ + rise_);
    }
  }
  terminal_ = std::max(terminal_, -vy_);
  if (!airborne_) {
    floatTapped_ = false;
    jumpHeld_ = false;
  }
  prevVy_ = vy_;
  prevAirborne_ = airborne_;
  prevJumping_ = jumping;
}

// --- Deciding.

Autoplay::Outcome Autoplay::simulate(int delay, int hold, bool airborne) const {
  Outcome out;
  float y = runner_.bottom;
  const float height = runner_.top - runner_.bottom;
  float vy = airborne ? vy_ : 0.0f;
  bool inAir = airborne;
  bool jumped = airborne;
  bool holding = false;
  int held = 0;
  uint64_t coinsTaken = 0;  // one bit per coin
  int landedAt = -1;        // frame of the landing after the jump
  uint32_t stomped = 0;     // one bit per enemy
  for (int k = 1; k <= kHorizon; ++k) {
    if (landedAt >= 0 && k - landedAt >= kSettle) break;
    const float shift = speed_ * static_cast<float>(k);
    const float left = runner_.left + shift;
    const float right = runner_.right + shift;
    if (left > knownRight_) break;  // past what can be seen: assume it is fine
    if (!jumped && delay >= 0 && k > delay && !inAir) {
      jumped = true;
      inAir = true;
      holding = true;
      vy = 0.0f;
    }
    float next = y;
    if (inAir) {
      if (holding) {
        vy += rise_;
        if (++held >= hold || vy > jumpTop_) holding = false;
      } else {
        vy -= gravity_;
      }
      vy = std::max(vy, -terminal_);
      next = y + vy;
    }

    // The game tests walls and enemies by the runner's box now and next,
    // edges touching included: so does the bot, a frame's run ahead.
    const float reachRight = right + speed_;
    float floor = -1e9f;
    for (int i = 0; i < roofCount_; ++i) {
      const Span& roof = roofs_[static_cast<size_t>(i)];
      // Only a building the runner is entering from the left has a wall
      // in its way.
      const bool atWall = reachRight >= roof.left && left < roof.left;
      const bool over = right >= roof.left && left <= roof.right;
      if (!atWall && !over) continue;
      const bool landing = inAir && vy <= 0 && y >= roof.top - kLandSlack;
      const bool onTop = !inAir && y >= roof.top;
      const bool clear = std::min(y, next) >= roof.top;
      if (!landing && !onTop && !clear) return out;  // into a wall
      if (over) floor = std::max(floor, roof.top);
    }
    for (int i = 0; i < enemyCount_; ++i) {
      const Span& e = enemies_[static_cast<size_t>(i)];
      if (stomped & (1u << i)) continue;
      if (reachRight < e.left || left > e.right ||
          !overlaps(std::min(y, next), std::max(y, next) + height, e.bottom, e.top)) {
        continue;
      }
      if (inAir && vy < 0 && y >= e.top - kLandSlack - std::fabs(vy)) {
        // A stomp: the enemy is gone and the runner bounces off it, a bit
        // higher than a jump goes; what comes after must be safe too.
        out.stomp = true;
        stomped |= 1u << i;
        vy = std::max(1.15f * jumpTop_, -vy);
        holding = false;
        next = y + vy;
        continue;
      }
      return out;  // walked or jumped into it
    }
    for (int i = 0; i < coinCount_; ++i) {
      const Span& c = coins_[static_cast<size_t>(i)];
      if (overlaps(left, right, c.left, c.right) &&
          overlaps(next, next + height, c.bottom, c.top)) {
        coinsTaken |= uint64_t{1} << i;
      }
    }
    if (inAir) {
      if (vy <= 0 && next <= floor) {
        y = floor;
        // A landing counts once the runner has room to run on: a hop back
        // onto the roof it left, just short of a wall, does not.
        if (jumped && landedAt < 0) landedAt = k;
        inAir = false;
        vy = 0.0f;
        continue;
      }
      y = next;
      if (y + height < 0) return out;  // fell off the screen
    } else if (floor < -1e8f) {
      inAir = true;  // ran off the roof
      vy = 0.0f;
    }
  }
  out.safe = y + height >= 0;
  out.coins = __builtin_popcountll(coinsTaken);
  return out;
}

void Autoplay::decideJump(InputSink& input) {
  if (fingerDown_) return;
  if (airborne_) {
    // A guest form in a bad fall floats out of it, once an airtime.
    if (guestForm_ && !floatTapped_ && vy_ < 0 && !simulate(-1, 0, true).safe) {
      floatTapped_ = true;
      ++stats_.floats;
      tap(input, engine::Vec2(runner_.right, runner_.top));
    }
    return;
  }
  const bool runningIsSafe = simulate(-1, 0, false).safe;
  if (!runningIsSafe) {
    // Jump as late as is still safe: the world is nearer and the guess of
    // where it lands better.
    for (int hold : kHolds) {
      if (simulate(kLatestWait, hold, false).safe) return;
    }
  } else if (coinCount_ == 0 && enemyCount_ == 0) {
    return;
  }
  int best = -1;
  int bestScore = -1;
  int firstSafe = -1, lastSafe = -1;
  for (int i = 0; i < static_cast<int>(std::size(kHolds)); ++i) {
    const Outcome o = simulate(0, kHolds[i], false);
    if (!o.safe) continue;
    if (firstSafe < 0) firstSafe = i;
    lastSafe = i;
    const int score = (o.stomp ? 100 : 0) + o.coins * 10;
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  if (runningIsSafe) {
    // Only for something worth it: an enemy to stomp or coins.
    if (best < 0 || bestScore < 20) return;
  } else if (best < 0) {
    best = static_cast<int>(std::size(kHolds)) - 1;  // nothing is safe: jump as far as it goes
  } else if (bestScore <= 0) {
    best = (firstSafe + lastSafe) / 2;  // the middle of what is safe
  }
  ++stats_.jumps;
  jumpHeld_ = true;
  holdFinger(input, engine::Vec2(runner_.right, runner_.top), kHolds[best]);
}

// --- Fingers.

void Autoplay::holdFinger(InputSink& input, const engine::Vec2& at, int frames) {
  fingerDown_ = true;
  fingerFrames_ = frames;
  fingerAt_ = at;
  input.touchDown(options_.finger, at);
}

void Autoplay::tap(InputSink& input, const engine::Vec2& at) {
  holdFinger(input, at, 1);
}

void Autoplay::press(InputSink& input, engine::Node* item) {
  tap(input, centreOf(item));
}
