// The runner's six forms: the animations behind each phase, entering a form,
// the float sounds and pictures, the second-tap moves, the stomp pictures,
// the SAMUS spin, the blink, the puff, and the flags a fresh runner starts
// with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/animate.h"
#include "engine/actions/sequence.h"
#include "engine/assets/animation.h"
#include "engine/backend/headless/headless_audio.h"
#include "game_fixture.h"
#include "player/player.h"

namespace {

using engine::HeadlessAudio;
using engine::Size;
using engine::Vec2;
using Kind = engine::HeadlessAudio::Event::Kind;

using PlayOp = void (Player::*)(int);

engine::SpriteFrame* frameNamed(const std::string& name) {
  return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// The frame names format % 1 ... format % count.
std::vector<std::string> names(const char* format, int count) {
  std::vector<std::string> out;
  char name[100];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof name, format, i);
    out.emplace_back(name);
  }
  return out;
}

// What one animation must be: its frames in order, delay and loops.
struct AnimationShape {
  std::vector<std::string> frames;
  float delay;
  uint32_t loops;
};

void expectAnimation(engine::Action* action, const AnimationShape& shape) {
  auto* animate = dynamic_cast<engine::Animate*>(action);
  ASSERT_NE(animate, nullptr);
  const engine::Animation* animation = animate->getAnimation();
  ASSERT_EQ(animation->getFrames().size(), shape.frames.size());
  for (size_t i = 0; i < shape.frames.size(); ++i) {
    EXPECT_EQ(animation->getFrames()[i].get(), frameNamed(shape.frames[i])) << shape.frames[i];
  }
  EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), shape.delay);
  EXPECT_EQ(animation->getLoops(), shape.loops);
  EXPECT_FALSE(animation->getRestoreOriginalFrame());  // the last frame stays
}

constexpr uint32_t kEndless = 4294967295u;
constexpr float kRun = 0.05625f;

class PlayerFormsTest : public game::testing::GameTest {
 protected:
  PlayerFormsTest() : GameTest(Size(1366, 768)) {}

  void SetUp() override {
    GameTest::SetUp();
    player_ = Player::create();
    ASSERT_TRUE(player_);
    scene_->addChild(player_);
    step(1, 0.001);
    audio().clearEvents();
  }

  HeadlessAudio& audio() { return backend_.getHeadlessAudio(); }

  // The effect calls since the last clear, as "play:<file>[:loop]" and
  // "stopAll" in the order made.
  std::vector<std::string> effectCalls() {
    std::vector<std::string> out;
    for (const HeadlessAudio::Event& e : audio().events()) {
      if (e.kind == Kind::PLAY_EFFECT) {
        EXPECT_FLOAT_EQ(e.pitch, 1.0f);
        EXPECT_FLOAT_EQ(e.pan, 0.0f);
        EXPECT_FLOAT_EQ(e.gain, 1.0f);
        out.push_back("play:" + e.file + (e.loop ? ":loop" : ""));
      } else if (e.kind == Kind::STOP_ALL_EFFECTS) {
        out.emplace_back("stopAll");
      }
    }
    audio().clearEvents();
    return out;
  }

  // Lets running animations show their first frame.
  void settle() { step(1, 0.001); }

  bool shows(const std::string& name) const { return player_->isFrameDisplayed(frameNamed(name)); }

  engine::Action* animation() const { return player_->getActionByTag(Player::kAnimationTag); }

  void takeOff() {
    player_->setState(PlayerState::AIRBORNE);
    player_->setVector(Vec2(player_->getVector().x, -2.0f));
  }

  engine::Ptr<Player> player_;
};

// Every phase of every form: the action it runs (frames, delay, loops, tag
// 1) or the single picture it shows.
TEST_F(PlayerFormsTest, EveryPhaseRunsItsAnimationOrShowsItsPicture) {
  struct Row {
    const char* name;
    PlayOp play;
    int phase;
    AnimationShape shape;  // empty frames: a single picture
    const char* picture;   // for single pictures
  };
  const Row rows[] = {
      {"normal run", &Player::playNormal, 1, {names("NormalCorre%i.png", 8), kRun, kEndless}, ""},
      {"normal jump", &Player::playNormal, 2, {}, "NormalSalta.png"},
      {"mario run", &Player::playMario, 1, {names("MarioCorre%i.png", 8), kRun, kEndless}, ""},
      {"mario jump", &Player::playMario, 2, {}, "MarioSalta1.png"},
      {"mario float", &Player::playMario, 3, {}, "MarioSalta2.png"},
      {"kirby run", &Player::playKirby, 1, {names("KirbyCorre%i.png", 8), kRun, kEndless}, ""},
      {"kirby jump", &Player::playKirby, 2, {}, "KirbySalta.png"},
      {"sonic run", &Player::playSonic, 1, {names("SonicCorre%i.png", 8), kRun, kEndless}, ""},
      {"sonic jump",
       &Player::playSonic,
       2,
       {names("SonicSalta%i.png", 3), 1 / 15.0f, kEndless},
       ""},
      {"sonic float",
       &Player::playSonic,
       3,
       {names("SonicFlota%i.png", 3), 1 / 30.0f, kEndless},
       ""},
      {"ryu run", &Player::playRyu, 1, {names("RyuCorre%i.png", 8), kRun, kEndless}, ""},
      {"ryu jump", &Player::playRyu, 2, {names("RyuSalta1_%i.png", 3), 0.1f, 1}, ""},
      {"ryu top", &Player::playRyu, 3, {names("RyuSalta2_%i.png", 2), 0.15f, 1}, ""},
      {"ryu float", &Player::playRyu, 4, {names("RyuFlota%i.png", 8), 0.03125f, kEndless}, ""},
      {"samus run", &Player::playSamus, 1, {names("SamusCorre%i.png", 8), kRun, kEndless}, ""},
      {"samus spin",
       &Player::playSamus,
       2,
       {names("SamusSalta%i.png", 6), 1 / 30.0f, kEndless},
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    (player_.get()->*row.play)(row.phase);
    settle();
    if (row.shape.frames.empty()) {
      EXPECT_EQ(player_->getNumberOfRunningActions(), 0u);
      EXPECT_TRUE(shows(row.picture));
    } else {
      ASSERT_EQ(player_->getNumberOfRunningActions(), 1u);
      expectAnimation(animation(), row.shape);
      EXPECT_TRUE(shows(row.shape.frames.front()));
    }
  }

  // Phases a form does not have only stop what ran.
  const struct {
    PlayOp play;
    int phase;
  } missing[] = {{&Player::playNormal, 3}, {&Player::playMario, 4}, {&Player::playSonic, 4},
                 {&Player::playRyu, 5},    {&Player::playSamus, 3}, {&Player::playKirby, 5}};
  for (const auto& m : missing) {
    player_->playSonic(1);
    (player_.get()->*m.play)(m.phase);
    EXPECT_EQ(player_->getNumberOfRunningActions(), 0u) << m.phase;
  }
}

// KIRBY's umbrella: the opening runs into the endless float loop; the
// closing runs the opening backwards and then the run loop, even in the air.
TEST_F(PlayerFormsTest, KirbyUmbrellaOpensAndClosesIntoTheRun) {
  const std::vector<std::string> toFloat = {"KirbySalta.png", "KirbySaltaToFlota1.png",
                                            "KirbySaltaToFlota2.png"};
  player_->playKirby(3);
  auto* open = dynamic_cast<engine::Sequence*>(animation());
  ASSERT_NE(open, nullptr);
  ASSERT_EQ(open->getParts().size(), 2u);
  expectAnimation(open->getParts()[0], {toFloat, 1 / 15.0f, 1});
  expectAnimation(open->getParts()[1], {names("KirbyFlota%i.png", 4), 0.0625f, kEndless});
  step(12, 1.0 / 60.0);  // 0.2 s: the three opening frames have passed
  settle();
  EXPECT_TRUE(shows("KirbyFlota1.png"));

  player_->charKirby(2);
  takeOff();
  player_->setFloating(true);
  player_->setFloating(false);
  auto* close = dynamic_cast<engine::Sequence*>(animation());
  ASSERT_NE(close, nullptr);
  ASSERT_EQ(close->getParts().size(), 2u);
  expectAnimation(close->getParts()[0], {{toFloat.rbegin(), toFloat.rend()}, 1 / 15.0f, 1});
  expectAnimation(close->getParts()[1], {names("KirbyCorre%i.png", 8), kRun, kEndless});
  settle();
  EXPECT_TRUE(shows("KirbySaltaToFlota2.png"));
  step(13, 1.0 / 60.0);
  EXPECT_EQ(player_->getState(), PlayerState::AIRBORNE);
  EXPECT_TRUE(shows("KirbyCorre1.png"));
}

// The table of the guest forms: entering from a power-up, the float start
// (sound, picture, move) and its end.
TEST_F(PlayerFormsTest, EachGuestFormEntersFloatsAndEndsItsFloat) {
  struct Row {
    const char* name;
    Character form;
    PlayOp charOp;
    int maxFloating;
    const char* entered;  // first frame shown on entering
    std::vector<std::string> floatSounds;
    const char* floating;  // first frame shown in the float
    std::vector<std::string> endSounds;
    const char* ended;  // first frame after the float ends (empty: no end)
  };
  const Row rows[] = {
      {"mario",
       Character::MARIO,
       &Player::charMario,
       1,
       "MarioCorre1.png",
       {"play:Sounds/sfx_mario_jump2.wav"},
       "MarioSalta2.png",
       {},
       "MarioCorre1.png"},
      {"kirby",
       Character::KIRBY,
       &Player::charKirby,
       10,
       "KirbyCorre1.png",
       {"play:Sounds/openUmbrella.wav"},
       "KirbySalta.png",
       {},
       "KirbySaltaToFlota2.png"},
      {"sonic",
       Character::SONIC,
       &Player::charSonic,
       1,
       "SonicCorre1.png",
       {"play:Sounds/sfx_sonic_attack.wav"},
       "SonicFlota1.png",
       {},
       "SonicCorre1.png"},
      {"ryu",
       Character::RYU,
       &Player::charRyu,
       10,
       "RyuCorre1.png",
       {"play:Sounds/sfx_ryu_tatsumaki.wav", "play:Sounds/sfx_ryu_tatsumaki_woosh.wav:loop"},
       "RyuFlota1.png",
       {"stopAll"},
       "RyuCorre1.png"},
      {"samus",
       Character::SAMUS,
       &Player::charSamus,
       1,
       "SamusSalta1.png",
       {"stopAll", "play:Sounds/sfx_samus_screw.wav"},
       "SamusSalta1.png",
       {},
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    player_->reset();
    player_->setOpacity(40);
    player_->setColisionable(false);
    (player_.get()->*row.charOp)(2);
    settle();
    EXPECT_EQ(player_->getCharacter(), row.form);
    EXPECT_EQ(player_->getMaxFloating(), row.maxFloating);
    EXPECT_TRUE(player_->getColisionable());
    EXPECT_EQ(player_->getOpacity(), 255);
    EXPECT_TRUE(shows(row.entered));
    EXPECT_EQ(player_->getSamuseando(), row.form == Character::SAMUS);
    EXPECT_TRUE(effectCalls().empty());  // the pickup sound is the power-up's

    takeOff();
    player_->setFloating(true);
    settle();
    EXPECT_EQ(effectCalls(), row.floatSounds);
    EXPECT_TRUE(shows(row.floating));
    if (row.form == Character::SAMUS) {
      EXPECT_FALSE(player_->getFloating());  // a spin is a fresh jump, not a float
      continue;
    }
    EXPECT_TRUE(player_->getFloating());
    player_->setFloating(false);
    settle();
    EXPECT_EQ(effectCalls(), row.endSounds);
    EXPECT_TRUE(shows(row.ended));
  }
}

// The second taps: MARIO jumps again once; SAMUS spins afresh with its sound
// at every tap; RYU shows the top of its uppercut when the impulse ends.
TEST_F(PlayerFormsTest, SecondTapMoves) {
  const float jumpForce = player_->getJumpForce();
  player_->charMario(2);
  takeOff();
  player_->setFloating(true);  // second tap
  EXPECT_FLOAT_EQ(player_->getVector().y, 0.75f * jumpForce);
  player_->setFloating(!player_->getFloating());  // third tap ends it
  EXPECT_FALSE(player_->getFloating());
  player_->setVector(Vec2(0.0f, -4.0f));
  effectCalls();
  player_->setFloating(!player_->getFloating());  // fourth starts nothing
  EXPECT_FALSE(player_->getFloating());
  EXPECT_FLOAT_EQ(player_->getVector().y, -4.0f);
  EXPECT_TRUE(effectCalls().empty());

  player_->charSamus(2);
  takeOff();
  for (int tap = 0; tap < 3; ++tap) {
    SCOPED_TRACE(tap);
    player_->setVector(Vec2(0.0f, -10.0f));
    player_->setFloating(!player_->getFloating());
    EXPECT_FLOAT_EQ(player_->getVector().y, 0.75f * jumpForce);
    EXPECT_EQ(effectCalls(),
              (std::vector<std::string>{"stopAll", "play:Sounds/sfx_samus_screw.wav"}));
    EXPECT_TRUE(player_->getSamuseando());
    player_->update(1.0f / 60.0f);
  }

  player_->charRyu(2);
  player_->setVector(Vec2(0.0f, 0.0f));
  player_->playRyu(2);  // the touch-down's uppercut
  player_->setJumping(true);
  int steps = 0;
  while (player_->getJumping() && steps < 100) {
    settle();
    EXPECT_FALSE(shows("RyuSalta2_1.png")) << steps;
    player_->update(1.0f / 60.0f);
    ++steps;
  }
  settle();
  EXPECT_TRUE(shows("RyuSalta2_1.png"));
}

// A stomp bounce shows each form's jump picture; the plain runner keeps the
// frame it showed and runs nothing.
TEST_F(PlayerFormsTest, StompBouncePictures) {
  const struct {
    PlayOp charOp;
    const char* picture;
  } rows[] = {{&Player::charNormal, "NormalCorre3.png"}, {&Player::charMario, "MarioSalta1.png"},
              {&Player::charKirby, "KirbySalta.png"},    {&Player::charSonic, "SonicSalta1.png"},
              {&Player::charRyu, "RyuSalta2_1.png"},     {&Player::charSamus, "SamusSalta1.png"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.picture);
    player_->reset();
    (player_.get()->*row.charOp)(2);
    if (row.charOp == &Player::charNormal) step(8, 1.0 / 60.0);  // the run at its third frame
    settle();
    takeOff();
    player_->aplicarSalto();
    settle();
    EXPECT_TRUE(shows(row.picture));
    if (row.charOp == &Player::charNormal) {
      EXPECT_EQ(player_->getNumberOfRunningActions(), 0u);
    }
  }
}

// A power-up in mid-float clears the float without its end (no sound stop,
// no closing picture) and the new form floats again in the same airtime; a
// form entered with 1 leaves the float flags alone.
TEST_F(PlayerFormsTest, PowerUpInMidFloatAllowsAFreshFloat) {
  player_->charRyu(2);
  takeOff();
  player_->setFloating(true);
  effectCalls();
  player_->charSonic(2);
  EXPECT_FALSE(player_->getFloating());
  EXPECT_FALSE(player_->getFloatUsed());
  EXPECT_TRUE(effectCalls().empty());
  player_->setFloating(true);
  EXPECT_TRUE(player_->getFloating());

  player_->charMario(1);  // the game's own form callbacks pass 1
  EXPECT_TRUE(player_->getFloating());
  EXPECT_TRUE(player_->getFloatUsed());
}

// Losing a form keeps the blink and the flags that clear on landing; a
// power-up taken during the blink ends it at once.
TEST_F(PlayerFormsTest, LosingAFormBlinksAndAPowerUpEndsTheBlink) {
  player_->charSamus(2);
  takeOff();
  player_->setFloating(true);
  ASSERT_TRUE(player_->getSamuseando());

  // The enemy hit: plain form, then not collidable and blinking.
  player_->charNormal(1);
  player_->setColisionable(false);
  player_->flashPlayer();
  EXPECT_EQ(player_->getCharacter(), Character::NORMAL);
  EXPECT_EQ(player_->getMaxFloating(), 2);
  EXPECT_TRUE(player_->getSamuseando());  // clears on the next landing
  settle();
  EXPECT_TRUE(shows("NormalCorre1.png"));

  step(15, 1.0 / 60.0);
  EXPECT_LT(player_->getOpacity(), 255);
  // Plain pictures and another charNormal, whatever its argument, keep it.
  player_->playNormal(2);
  player_->charNormal(2);
  player_->setColisionable(false);
  step(5, 1.0 / 60.0);
  EXPECT_LT(player_->getOpacity(), 200);
  EXPECT_FALSE(player_->getColisionable());
  step(110, 1.0 / 60.0);  // past 2 s: finishPulse
  EXPECT_TRUE(player_->getColisionable());
  EXPECT_EQ(player_->getOpacity(), 255);

  player_->setColisionable(false);
  player_->flashPlayer();
  step(15, 1.0 / 60.0);
  ASSERT_LT(player_->getOpacity(), 255);
  player_->charKirby(2);
  EXPECT_TRUE(player_->getColisionable());
  EXPECT_EQ(player_->getOpacity(), 255);
  EXPECT_EQ(player_->getNumberOfRunningActions(), 1u);  // only the run
  step(30, 1.0 / 60.0);
  EXPECT_EQ(player_->getOpacity(), 255);
}

// A SAMUS power-up on a roof spins at once and keeps the spin mode while
// the runner runs on; reset brings the plain form back and ends a RYU spin's
// looped sound.
TEST_F(PlayerFormsTest, SamusSpinOnARoofAndResetToThePlainForm) {
  player_->charSamus(2);
  for (int i = 0; i < 30; ++i) player_->update(1.0f / 60.0f);
  settle();
  EXPECT_EQ(player_->getState(), PlayerState::RUNNING);
  EXPECT_TRUE(player_->getSamuseando());
  expectAnimation(animation(), {names("SamusSalta%i.png", 6), 1 / 30.0f, kEndless});

  player_->charRyu(2);
  takeOff();
  player_->setFloating(true);
  effectCalls();
  player_->reset();
  EXPECT_EQ(effectCalls(), std::vector<std::string>{"stopAll"});
  EXPECT_EQ(player_->getCharacter(), Character::NORMAL);
  EXPECT_FALSE(player_->getFloating());
  EXPECT_FALSE(player_->getSamuseando());
  EXPECT_EQ(player_->getMaxFloating(), 10);  // kept until a form sets it
  ASSERT_EQ(player_->getNumberOfRunningActions(), 1u);
  expectAnimation(animation(), {names("NormalCorre%i.png", 8), kRun, kEndless});
}

// The hit pause freezes the runner's own animation while the puff plays its
// six frames once.
TEST_F(PlayerFormsTest, PuffPlaysOnceDuringTheHitPause) {
  step(2, 1.0 / 60.0);
  engine::SpriteFrame* running = player_->getSpriteFrame();
  player_->hitPausePlayer(true);
  engine::Sprite* puff = player_->getPuff();
  step(1, 0.001);
  EXPECT_TRUE(puff->isFrameDisplayed(frameNamed("puff_1.png")));
  step(30, 1.0 / 60.0);  // 0.5 s
  EXPECT_TRUE(puff->isFrameDisplayed(frameNamed("puff_6.png")));
  EXPECT_EQ(puff->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(player_->getSpriteFrame(), running);
  player_->hitPausePlayer(false);
  EXPECT_FALSE(puff->isVisible());
}

// A fresh runner scores its first kills like one that has been reset: the
// multiplier may grow from the start.
TEST_F(PlayerFormsTest, FreshRunnerLetsKillsRaiseTheMultiplier) {
  EXPECT_TRUE(player_->getActualizarPuntaje());
  EXPECT_EQ(player_->getComboUsed(), 0);
  EXPECT_EQ(player_->getCombo(), 0);
  player_->reset();
  EXPECT_TRUE(player_->getActualizarPuntaje());
}

}  // namespace
