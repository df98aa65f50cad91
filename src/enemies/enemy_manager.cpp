#include "enemies/enemy_manager.h"

#include <cstdio>
#include <string>

#include "enemies/enemy.h"
#include "engine/actions/call_func_n.h"
#include "engine/actions/fade_to.h"
#include "engine/actions/jump_to.h"
#include "engine/actions/move_by.h"
#include "engine/actions/move_to.h"
#include "engine/actions/repeat_forever.h"
#include "engine/actions/rotate_by.h"
#include "engine/actions/sequence.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/core/assert.h"
#include "engine/runtime/director.h"
#include "engine/scene/label.h"
#include "engine/services/audio.h"
#include "player/player.h"
#include "terrain/block.h"
#include "terrain/patterns.h"
#include "terrain/terrain.h"

namespace {

// Made once: playing a sound by name must not build a string in play.
const std::string kSoundJump = "Sounds/jump.wav";
const std::string kSoundMarioJump = "Sounds/sfx_mario_jump1.wav";
const std::string kSoundSonicJump = "Sounds/sfx_sonic_jump.wav";
const std::string kSoundHitEnemy = "Sounds/hitEnemy.wav";

constexpr float kLabelSeconds = 0.5f;        // rise and fade of a points label
constexpr float kStompSpinSeconds = 0.45f;   // per quarter turn of a stomped enemy
constexpr float kAttackSpinSeconds = 0.15f;  // per quarter turn of an enemy hit from the side

engine::Audio* audio() {
  return engine::Audio::getInstance();
}

float asFloat(int edge) {
  return static_cast<float>(edge);
}

}  // namespace

EnemyManager::EnemyManager() : screenSize(engine::Director::getInstance()->getWinSize()) {}

EnemyManager::~EnemyManager() {
  // The children (enemies, glasses) go with the node; only the lists of
  // plain pointers into them are emptied here.
  pointsMove = nullptr;
  pointsFade = nullptr;
  pool.clear();
  activeEnemies.clear();
  for (GlassesPool& glasses : glassesPools) glasses.sprites.clear();
  labelsReference.clear();
}

engine::Ptr<EnemyManager> EnemyManager::create() {
  engine::SpriteFrame* blank =
      engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("blank.png");
  if (!blank) return nullptr;
  engine::Ptr<EnemyManager> manager(new EnemyManager());
  if (!manager->initWithSpriteFrame(blank)) return nullptr;
  // Children are placed from the container's lower-left corner: with the
  // anchor there, an enemy's place in the manager plus the manager's x is
  // exactly where it is drawn, which the collision relies on.
  manager->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  manager->initEnemyManager();
  return manager;
}

void EnemyManager::initEnemyManager() {
  createPool();
  pattern_lists::shuffle(pattern_lists::_enemiesPatterns);
  patternIndex = 0;
  pointsMove = engine::MoveBy::create(kLabelSeconds, engine::Vec2(0.0f, 0.05f * screenSize.height));
  pointsFade = engine::Sequence::create(
      {engine::FadeTo::create(kLabelSeconds, 0).get(),
       engine::CallFuncN::create([](engine::Node* node) { finishPointsAnimation(node); }).get()});
}

void EnemyManager::createPool() {
  poolIndex = 0;
  pool.reserve(kPoolSize);
  for (int i = 0; i < kPoolSize; ++i) {
    engine::Ptr<Enemy> enemy = Enemy::create();
    ENGINE_ASSERT(enemy, "an enemy cannot be made (no \"Enemy2Idle1.png\" in the cache)");
    addChild(enemy);
    pool.push_back(enemy.get());
  }
  // Room for a whole pool: at most five enemies are ever active.
  activeEnemies.reserve(kPoolSize);

  char name[32];
  for (int type = 1; type <= kTypes; ++type) {
    GlassesPool& glasses = glassesPools[static_cast<size_t>(type - 1)];
    glasses.glassesIndex = 0;
    glasses.sprites.reserve(kGlassesPerType);
    std::snprintf(name, sizeof name, "Enemy%dExtra.png", type);
    for (int i = 0; i < kGlassesPerType; ++i) {
      engine::Ptr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(name);
      sprite->setVisible(false);
      addChild(sprite);
      glasses.sprites.push_back(sprite.get());
    }
  }
}

const std::vector<engine::Sprite*>& EnemyManager::getGlassesPool(int type) const {
  return glassesPools[static_cast<size_t>(type - 1)].sprites;
}

int EnemyManager::getGlassesIndex(int type) const {
  return glassesPools[static_cast<size_t>(type - 1)].glassesIndex;
}

void EnemyManager::setPatterns(int t1, int t2, int t3, int t4) {
  pattern_lists::fillFromCounts(pattern_lists::_enemiesPatterns, {t1, t2, t3, t4}, 1,
                                "enemy types");
  patternIndex = 0;
}

// --- Deployment, scrolling, retirement ------------------------------------------

void EnemyManager::deployEnemy(Terrain* terrain) {
  if (activeEnemies.size() >= static_cast<size_t>(kMaxActive)) return;

  Enemy* enemy = pool[static_cast<size_t>(poolIndex)];
  poolIndex = (poolIndex + 1) % static_cast<int32_t>(pool.size());

  const int type = pattern_lists::next(pattern_lists::_enemiesPatterns, patternIndex);

  GlassesPool& glassesPool = glassesPools[static_cast<size_t>(type - 1)];
  engine::Sprite* glasses = glassesPool.sprites[static_cast<size_t>(glassesPool.glassesIndex)];
  glassesPool.glassesIndex = (glassesPool.glassesIndex + 1) % kGlassesPerType;

  // The far end of the farthest roof: the enemy's centre one collision width
  // in from the roof's right end, its feet just below the roof line. With no
  // roof in the row, the enemy stays where it last stood.
  const std::vector<Block*>& row = terrain->getBlocks();
  for (auto it = row.rbegin(); it != row.rend(); ++it) {
    const Block* block = *it;
    if (block->getType() == 0) continue;
    const double x = static_cast<double>(terrain->getPositionX()) + block->getPositionX() +
                     block->getWidth() - enemy->getWidth();
    const double y = static_cast<double>(block->getPositionY()) + enemy->getHeight() * 0.93;
    const engine::Vec2 spot(static_cast<float>(x), static_cast<float>(y));
    enemy->setPosition(spot);
    glasses->setPosition(spot);
    break;
  }

  enemy->setVisible(true);
  enemy->setColisionable(true);
  enemy->setGlasses(glasses);
  enemy->setTipo(type);
  enemy->iniciarAnimaciones();
  activeEnemies.push_back(enemy);
}

void EnemyManager::move(float dx) {
  if (dx < 0.0f) return;
  for (auto it = activeEnemies.rbegin(); it != activeEnemies.rend(); ++it) {
    Enemy* enemy = *it;
    if (enemy->getMuriendo()) continue;  // its death flight moves it
    enemy->setPositionX(enemy->getPositionX() - dx);
    enemy->getGlasses()->setPositionX(enemy->getPositionX());
  }
  // Only the oldest may leave, and only one per frame.
  if (!activeEnemies.empty() && activeEnemies.front()->right() < 0) {
    retire(activeEnemies.front());
    activeEnemies.erase(activeEnemies.begin());
  }
}

void EnemyManager::retire(Enemy* enemy) {
  enemy->stopAllActions();
  enemy->setVisible(false);
  enemy->setColisionable(false);
  enemy->setFlippedX(false);
  engine::Sprite* glasses = enemy->getGlasses();
  glasses->stopAllActions();
  glasses->setVisible(false);
}

void EnemyManager::finishAnimation(engine::Node* node) {
  Enemy* enemy = dynamic_cast<Enemy*>(node);
  if (!enemy) return;
  engine::Sprite* glasses = enemy->getGlasses();
  glasses->stopAllActions();
  glasses->setRotation(0.0f);
  glasses->setVisible(false);
  enemy->stopAllActions();
  enemy->setRotation(0.0f);
  enemy->setVisible(false);
  enemy->setMuriendo(false);
  // Parked off the screen to the bottom left: move() retires it once it is
  // the oldest active enemy.
  enemy->setPosition(-2.0f * enemy->getWidth(), -2.0f * enemy->getHeight());
}

void EnemyManager::finishPointsAnimation(engine::Node* node) {
  node->setVisible(false);
  node->setOpacity(255);
}

void EnemyManager::pauseEnemies(bool on) {
  for (auto it = activeEnemies.rbegin(); it != activeEnemies.rend(); ++it) {
    Enemy* enemy = *it;
    if (on) {
      enemy->pause();
      enemy->getGlasses()->pause();
    } else {
      enemy->resume();
      enemy->getGlasses()->resume();
    }
  }
}

void EnemyManager::reset() {
  while (!activeEnemies.empty()) {
    Enemy* enemy = activeEnemies.back();
    enemy->stopAllActions();
    enemy->setVisible(false);
    enemy->setColisionable(false);
    enemy->setMuriendo(false);
    enemy->setRotation(0.0f);
    engine::Sprite* glasses = enemy->getGlasses();
    glasses->stopAllActions();
    glasses->setRotation(0.0f);
    glasses->setVisible(false);
    activeEnemies.pop_back();
  }
  setStartEnemies(false);
}

// --- Collision -------------------------------------------------------------------

int EnemyManager::checkCollision(Player* player) {
  if (player->getState() == PlayerState::CRASHED || !player->getColisionable()) return kNothing;

  const float mx = getPositionX();
  int result = kNothing;
  bool stomped = false;

  // At most one stomp per frame, on the oldest enemy that qualifies.
  for (Enemy* enemy : activeEnemies) {
    if (!enemy->getColisionable() || !meetsStomp(player, enemy, mx)) continue;
    stomp(player, enemy);
    stomped = true;
    ++result;
    break;
  }

  // Then at most one side contact; the stomped enemy is no longer
  // collidable. A hurt runner ends the collision at once: a kill of the
  // stomp pass is then not counted.
  for (Enemy* enemy : activeEnemies) {
    if (!enemy->getColisionable() || !meetsSide(player, enemy, mx)) continue;
    const int outcome = sideContact(player, enemy, mx);
    if (outcome < 0) return outcome;
    result += outcome;
    break;
  }

  if (stomped) player->setState(PlayerState::AIRBORNE);
  return result;
}

bool EnemyManager::meetsStomp(const Player* player, const Enemy* enemy, float mx) const {
  const float runnerLeft = asFloat(player->left());
  const float runnerRight = asFloat(player->right());
  const bool overlapsX =
      runnerRight >= mx + asFloat(enemy->left()) && runnerLeft <= mx + asFloat(enemy->right());
  // Above or level with the enemy's top now, at or below it after this frame.
  const int enemyTop = enemy->top();
  return overlapsX && player->bottom() >= enemyTop && player->next_bottom() <= enemyTop &&
         player->top() > enemyTop;
}

bool EnemyManager::meetsSide(const Player* player, const Enemy* enemy, float mx) const {
  const int enemyTop = enemy->top();
  const int enemyBottom = enemy->bottom();
  const bool overlapsNow = player->bottom() < enemyTop && player->top() > enemyBottom;
  const bool overlapsNext = player->next_bottom() < enemyTop && player->next_top() > enemyBottom;
  const float enemyLeft = mx + asFloat(enemy->left());
  // The runner's front has reached the enemy's left side, its back has not.
  return (overlapsNow || overlapsNext) && asFloat(player->right()) >= enemyLeft &&
         asFloat(player->left()) < enemyLeft;
}

float EnemyManager::speedFactor(const Player* player) {
  return player->getVector().x > player->getCurrentSpeed() ? 0.75f : 1.0f;
}

bool EnemyManager::isHurtBySide(const Player* player) {
  switch (player->getCharacter()) {
    case Character::NORMAL:
    case Character::KIRBY:
      return true;
    case Character::MARIO:
    case Character::SONIC:
      return !player->getFloating();
    case Character::RYU:
      return !player->getFloating() && !player->getJumping();
    case Character::SAMUS:
      return !player->getFloating() && !player->getJumping() && !player->getSamuseando();
  }
  return true;
}

void EnemyManager::stomp(Player* player, Enemy* enemy) {
  const float deathSeconds = enemyDeathDuration * speedFactor(player);
  const Character form = player->getCharacter();

  // Everyone but SAMUS stands on the enemy's top and bounces; SAMUS falls on
  // through it.
  if (form != Character::SAMUS) {
    player->setNextPosition(
        engine::Vec2(player->getNextPosition().x, asFloat(enemy->top()) + player->getHeight()));
    player->setRotation(0.0f);
    player->aplicarSalto();
  }

  switch (form) {
    case Character::NORMAL:
    case Character::KIRBY:
      audio()->playEffect(kSoundJump);
      break;
    case Character::MARIO:
      audio()->playEffect(kSoundMarioJump);
      break;
    case Character::SONIC:
      audio()->playEffect(kSoundSonicJump);
      break;
    case Character::RYU:
      audio()->stopAllEffects();
      audio()->playEffect(kSoundJump);
      break;
    case Character::SAMUS:
      break;
  }

  enemy->setColisionable(false);
  enemy->setMuriendo(true);
  enemy->playHit(1);
  enemy->iniciarMorir();

  // The view follows a runner above 60 % of the screen by shifting the play
  // field down by 0.8 of the excess; the label follows it so that it shows
  // where the enemy is seen.
  engine::Label* label = nextLabel();
  labelOffsetY = (0.6f * screenSize.height - player->getNextPosition().y) * 0.8f;
  engine::Vec2 labelSpot = enemy->getPosition();
  if (labelOffsetY < 0.0f) labelSpot.y += labelOffsetY;
  showPoints(label, applyMultiplier(player), labelSpot);

  // Tumbles up and away to the left, spinning a quarter turn every 0.45 s;
  // the glasses fly off to the right.
  const float W = screenSize.width;
  const float H = screenSize.height;
  engine::Ptr<engine::RepeatForever> spin =
      engine::RepeatForever::create(engine::RotateBy::create(kStompSpinSeconds, 90.0f).get());
  engine::Sprite* glasses = enemy->getGlasses();
  glasses->setVisible(true);
  glasses->runAction(spin->clone());
  glasses->runAction(
      engine::JumpTo::create(deathSeconds, engine::Vec2(W, -0.5f * H), 0.3f * H, 2).get());
  enemy->runAction(spin);
  enemy->runAction(
      engine::Sequence::create(
          {engine::JumpTo::create(deathSeconds, engine::Vec2(0.0f, -0.5f * H), 0.3f * H, 2).get(),
           engine::CallFuncN::create([this](engine::Node* node) { finishAnimation(node); }).get()})
          .get());
}

int EnemyManager::sideContact(Player* player, Enemy* enemy, float mx) {
  if (isHurtBySide(player)) {
    if (player->getCharacter() == Character::NORMAL) {
      // Pushed back: the runner's right edge on the enemy's left edge.
      const float x = mx + asFloat(enemy->left()) - player->getWidth() / 2.0f;
      player->setPositionX(x);
      player->setNextPosition(engine::Vec2(x, player->getNextPosition().y));
      const engine::Vec2 velocity = player->getVector();
      player->setVector(engine::Vec2(-0.5f * velocity.x, velocity.y));
      // Head-on when more than a fifth of the runner is below the enemy's
      // top; a graze of the top costs nothing.
      if (asFloat(player->bottom()) + 0.2f * player->getHeight() < asFloat(enemy->top())) {
        player->setState(PlayerState::CRASHED);
        audio()->playEffect(kSoundHitEnemy);
        return -enemy->getTipo();
      }
      return kNothing;
    }
    // A guest form survives one hit: it is lost, and the enemy, alive on
    // its roof, can hurt no one any more.
    enemy->setColisionable(false);
    player->charNormal(1);
    player->setColisionable(false);
    player->flashPlayer();
    audio()->playEffect(kSoundHitEnemy);
    return kFormLost;
  }

  // An attacking guest form kills the enemy it runs into.
  const float deathSeconds = enemyDeathDuration * speedFactor(player);
  engine::Label* label = nextLabel();
  showPoints(label, applyMultiplier(player), enemy->getPosition());

  enemy->setColisionable(false);
  enemy->setMuriendo(true);
  enemy->playHit(2);
  enemy->iniciarMorir();

  // Knocked up and away to the upper right, spinning backwards fast.
  const float W = screenSize.width;
  const float H = screenSize.height;
  engine::Ptr<engine::RepeatForever> spin =
      engine::RepeatForever::create(engine::RotateBy::create(kAttackSpinSeconds, -90.0f).get());
  engine::Sprite* glasses = enemy->getGlasses();
  glasses->setVisible(true);
  glasses->runAction(spin->clone());
  glasses->runAction(engine::MoveTo::create(deathSeconds, engine::Vec2(1.5f * W, 0.75f * H)).get());
  enemy->runAction(spin);
  enemy->runAction(
      engine::Sequence::create(
          {engine::MoveTo::create(deathSeconds, engine::Vec2(1.5f * W, 1.5f * H)).get(),
           engine::CallFuncN::create([this](engine::Node* node) { finishAnimation(node); }).get()})
          .get());

  audio()->playEffect(kSoundJump);
  return 1;
}

engine::Label* EnemyManager::nextLabel() {
  // The game layer lends six labels before play; without them a kill shows
  // no points but is still counted.
  if (labelsReference.empty()) return nullptr;
  if (labelIndex < 0 || static_cast<size_t>(labelIndex) >= labelsReference.size()) labelIndex = 0;
  engine::Label* label = labelsReference[static_cast<size_t>(labelIndex)];
  labelIndex = (labelIndex + 1) % static_cast<int32_t>(labelsReference.size());
  return label;
}

int EnemyManager::applyMultiplier(Player* player) {
  int multiplier;
  if (player->getCombo() == 1) {
    // The second kill of a chain.
    multiplier = 2;
    player->setComboUsed(2);
  } else if (player->getActualizarPuntaje()) {
    multiplier = player->getComboUsed() + 1;
    player->setComboUsed(multiplier);
  } else {
    multiplier = player->getComboUsed();  // frozen after a combo
  }
  return multiplier;
}

void EnemyManager::showPoints(engine::Label* label, int multiplier, engine::Vec2 position) {
  if (!label) return;
  char text[16];
  std::snprintf(text, sizeof text, "+%i", multiplier > 1 ? multiplier * 100 : 100);
  label->setString(text);
  // A label still rising from an earlier kill keeps its running actions.
  label->setPosition(position);
  label->setVisible(true);
  label->runAction(pointsMove->clone());
  label->runAction(pointsFade->clone());
}
