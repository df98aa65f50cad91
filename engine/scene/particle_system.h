#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/value.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/node.h"

namespace engine {

class Texture2D;

// A gravity emitter read from a particle plist with the classic keys
// (maxParticles, duration, angle, speed, gravityx/y, particleLifespan, sizes,
// start/finish colours with variances, sourcePositionVariancex/y,
// textureFileName, blend functions, ...). Particles live in the node's own
// space (they move with the node). It uses its own random generator, never
// the game's.
class ParticleSystem : public Node {
 public:
  // Fatal if the file or its texture is missing, or a number in it is not a
  // finite number within its range (maxParticles 0..100000, the others
  // within +-1e6).
  static Ptr<ParticleSystem> create(const std::string& plistFile);

  // Stops emitting; living particles finish their lives.
  void stopSystem();
  // Clears the particles and starts emitting again from the beginning.
  void resetSystem();
  bool isActive() const { return active_; }
  size_t getParticleCount() const { return count_; }
  size_t getTotalParticles() const { return maxParticles_; }
  float getDuration() const { return duration_; }
  void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

 protected:
  ParticleSystem();
  bool initWithFile(const std::string& plistFile);
  // Fatal (false) when a number is not finite or out of its plausible range.
  bool readSettings(const ValueMap& map, const std::string& fullPath);
  bool loadTexture(const ValueMap& map, const std::string& fullPath, const std::string& plistFile);
  void emit(float dt);  // new particles at the emission rate
  void age(float dt);   // moves the living ones, drops the dead
  void emitParticle();
  float randomMinus1To1();

  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float r = 0, g = 0, b = 0, a = 0;
    float dr = 0, dg = 0, db = 0, da = 0;
    float timeToLive = 0;
  };

  // Emitter settings as read from the plist.
  size_t maxParticles_ = 0;
  float duration_ = -1.0f;  // seconds; -1 emits forever
  float angle_ = 0, angleVar_ = 0;
  float speed_ = 0, speedVar_ = 0;
  Vec2 gravity_;
  float life_ = 1, lifeVar_ = 0;
  float startSize_ = 0, startSizeVar_ = 0, endSize_ = -1, endSizeVar_ = 0;
  float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
  float startColor_[4] = {1, 1, 1, 1}, startColorVar_[4] = {0, 0, 0, 0};
  float endColor_[4] = {1, 1, 1, 0}, endColorVar_[4] = {0, 0, 0, 0};
  Vec2 posVar_;
  Vec2 sourcePosition_;
  float emissionRate_ = 0;  // particles per second: max / life
  BlendMode blend_ = BlendMode::NORMAL;
  Ptr<Texture2D> texture_;

  // Running state.
  std::vector<Particle> particles_;  // sized to maxParticles_ once
  size_t count_ = 0;
  float emitCounter_ = 0;
  float elapsed_ = 0;
  bool active_ = true;
  bool autoRemoveOnFinish_ = false;
  std::minstd_rand rng_;
};

}  // namespace engine
