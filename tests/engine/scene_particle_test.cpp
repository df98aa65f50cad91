/*
 * Checks a particle system's life in a scene by stepping time in 0.01 s ticks and counting live
 * particles. SetUp puts the plist and texture in place before a test creates its system, which is
 * then added to scene_ and moved on by step(). The expected counts follow from the 0.05 s between
 * births and the 0.5 s life.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/scene/particle_system.h"
#include "scene_fixture.h"

namespace engine::testing {
namespace {

// fixtures/scene/sparks.plist: 10 particles living 0.5 s each, so 20 are
// emitted a second; additive blending; emits forever.
class SceneParticleTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    copyFixture("sparks.plist");
    writePng("spark.png", 8, 8);
  }
};

TEST_F(SceneParticleTest, EmitsAtMaxOverLifespanUpToThePool) {
  Ptr<ParticleSystem> sparks = ParticleSystem::create("sparks.plist");
  ASSERT_TRUE(sparks);
  EXPECT_EQ(sparks->getTotalParticles(), 10u);
  EXPECT_FLOAT_EQ(sparks->getDuration(), -1);
  scene_->addChild(sparks);

  // A birth falls due every 0.5 / 10 = 0.05 s. The one due right at the end of a span is not
  // counted yet, so 0.15 s gives 2 and 0.30 s gives 5.
  step(15, 0.01);  // 0.15 s: three particles
  EXPECT_EQ(sparks->getParticleCount(), 2u);
  step(15, 0.01);
  EXPECT_EQ(sparks->getParticleCount(), 5u);
  step(200, 0.01);  // forever, never past the pool
  EXPECT_GE(sparks->getParticleCount(), 9u);
  EXPECT_LE(sparks->getParticleCount(), 10u);
  EXPECT_TRUE(sparks->isActive());

  const DrawList list = drawOf(sparks);
  EXPECT_EQ(list.size(), sparks->getParticleCount());
  EXPECT_EQ(list.quads()[0].blend, BlendMode::ADDITIVE);
}

TEST_F(SceneParticleTest, StopLetsParticlesDieAndResetStartsAgain) {
  Ptr<ParticleSystem> sparks = ParticleSystem::create("sparks.plist");
  scene_->addChild(sparks);
  step(30, 0.01);
  const size_t alive = sparks->getParticleCount();
  ASSERT_GT(alive, 0u);

  sparks->stopSystem();
  step(1, 0.01);
  EXPECT_FALSE(sparks->isActive());
  EXPECT_EQ(sparks->getParticleCount(), alive);  // they live on
  // 0.6 s outlasts the 0.5 s life, so even a particle born just before the stop is gone.
  step(60, 0.01);
  EXPECT_EQ(sparks->getParticleCount(), 0u);

  sparks->resetSystem();
  EXPECT_TRUE(sparks->isActive());
  step(30, 0.01);
  EXPECT_GT(sparks->getParticleCount(), 0u);
}

TEST_F(SceneParticleTest, FiniteDurationEndsAndCanRemoveItself) {
  writeText("burst.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>10</integer>
  <key>duration</key><real>0.105</real>
  <key>particleLifespan</key><real>0.5</real>
  <key>textureFileName</key><string>spark.png</string>
</dict></plist>)");
  Ptr<ParticleSystem> burst = ParticleSystem::create("burst.plist");
  burst->setAutoRemoveOnFinish(true);
  scene_->addChild(burst);
  // Births at 0.05 and 0.10 s precede the 0.105 s end, so 2; at 0.2 s both still live, which keeps
  // the system attached.
  step(20, 0.01);
  EXPECT_FALSE(burst->isActive());
  EXPECT_EQ(burst->getParticleCount(), 2u);
  EXPECT_EQ(burst->getParent(), scene_.get());
  step(60, 0.01);
  EXPECT_EQ(burst->getParent(), nullptr);
}

TEST_F(SceneParticleTest, LeavesTheGamesRandomSequenceAlone) {
  srand48(1234);
  const long expected = lrand48();
  // Seeded again: had emission drawn from lrand48, the final call would return a later value of
  // the sequence.
  srand48(1234);
  Ptr<ParticleSystem> sparks = ParticleSystem::create("sparks.plist");
  scene_->addChild(sparks);
  step(100, 0.01);
  // With no particle emitted, the comparison below would prove nothing.
  ASSERT_GT(sparks->getParticleCount(), 0u);
  EXPECT_EQ(lrand48(), expected);
}

}  // namespace
}  // namespace engine::testing
