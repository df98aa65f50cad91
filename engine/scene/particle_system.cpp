#include "engine/scene/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/file_utils.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/assert.h"
#include "engine/core/value.h"
#include "engine/runtime/director.h"
#include "engine/scene/quad_builder.h"

namespace engine {
namespace {

// The classic emitters mark "end size equals start size" with -1.
constexpr float kStartSizeEqualToEndSize = -1.0f;
// OpenGL blend factors as the plists spell them.
constexpr int kGlOne = 1;

float number(const ValueMap& map, const char* key, float fallback = 0.0f) {
  auto it = map.find(key);
  return it == map.end() ? fallback : it->second.asFloat();
}

void readColor(const ValueMap& map, const char* prefix, float out[4]) {
  static const char* const kChannels[4] = {"Red", "Green", "Blue", "Alpha"};
  for (int i = 0; i < 4; ++i) {
    out[i] = number(map, (std::string(prefix) + kChannels[i]).c_str(), out[i]);
  }
}

}  // namespace

Ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
  Ptr<ParticleSystem> system(new ParticleSystem());
  return system->initWithFile(plistFile) ? system : nullptr;
}

ParticleSystem::ParticleSystem() = default;

bool ParticleSystem::initWithFile(const std::string& plistFile) {
  FileUtils* files = FileUtils::getInstance();
  const std::string fullPath = files->fullPathForFilename(plistFile);
  if (fullPath.empty()) {
    ENGINE_FATAL("particle file not found: " + plistFile);
    return false;
  }
  std::string error;
  const ValueMap map = files->getValueMapFromFile(fullPath, &error);
  if (map.empty()) {
    ENGINE_FATAL(error.empty() ? "particle file is empty: " + plistFile : error);
    return false;
  }
  readSettings(map);
  return loadTexture(map, fullPath, plistFile);
}

void ParticleSystem::readSettings(const ValueMap& map) {
  maxParticles_ = static_cast<size_t>(std::max(0.0f, number(map, "maxParticles")));
  duration_ = number(map, "duration", -1.0f);
  angle_ = number(map, "angle");
  angleVar_ = number(map, "angleVariance");
  speed_ = number(map, "speed");
  speedVar_ = number(map, "speedVariance");
  gravity_ = Vec2(number(map, "gravityx"), number(map, "gravityy"));
  life_ = number(map, "particleLifespan", 1.0f);
  lifeVar_ = number(map, "particleLifespanVariance");
  startSize_ = number(map, "startParticleSize");
  startSizeVar_ = number(map, "startParticleSizeVariance");
  endSize_ = number(map, "finishParticleSize", kStartSizeEqualToEndSize);
  endSizeVar_ = number(map, "finishParticleSizeVariance");
  startSpin_ = number(map, "rotationStart");
  startSpinVar_ = number(map, "rotationStartVariance");
  endSpin_ = number(map, "rotationEnd");
  endSpinVar_ = number(map, "rotationEndVariance");
  readColor(map, "startColor", startColor_);
  readColor(map, "startColorVariance", startColorVar_);
  readColor(map, "finishColor", endColor_);
  readColor(map, "finishColorVariance", endColorVar_);
  posVar_ = Vec2(number(map, "sourcePositionVariancex"), number(map, "sourcePositionVariancey"));
  // The emitter's source position is where the node stands; the game
  // usually places it afterwards.
  setPosition(Vec2(number(map, "sourcePositionx"), number(map, "sourcePositiony")));
  const int destination = static_cast<int>(number(map, "blendFuncDestination", 771));
  blend_ = destination == kGlOne ? BlendMode::ADDITIVE : BlendMode::NORMAL;
  emissionRate_ = life_ > 0 ? static_cast<float>(maxParticles_) / life_ : 0.0f;

  particles_.assign(maxParticles_, Particle{});  // the pool never grows
  count_ = 0;
}

bool ParticleSystem::loadTexture(const ValueMap& map, const std::string& fullPath,
                                 const std::string& plistFile) {
  auto it = map.find("textureFileName");
  const std::string name = it == map.end() ? "" : it->second.asString();
  if (name.empty()) {
    ENGINE_FATAL("particle file names no texture: " + plistFile);
    return false;
  }
  // The texture sits next to the plist, or along the search paths.
  FileUtils* files = FileUtils::getInstance();
  std::string path = FileUtils::directoryOf(fullPath) + name;
  if (files->fullPathForFilename(path).empty()) path = name;
  if (files->fullPathForFilename(path).empty()) {
    ENGINE_FATAL("particle texture not found: " + name + " (named by " + plistFile + ")");
    return false;
  }
  texture_ = Director::getInstance()->getTextureCache()->addImage(path);
  if (!texture_) {
    ENGINE_FATAL("particle texture cannot be read: " + name + " (named by " + plistFile + ")");
    return false;
  }
  return true;
}

void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = duration_;
  emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  count_ = 0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

float ParticleSystem::randomMinus1To1() {
  return std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng_);
}

void ParticleSystem::update(float dt) {
  if (active_ && emissionRate_ > 0) emit(dt);
  age(dt);
  if (!active_ && count_ == 0 && autoRemoveOnFinish_) {
    Ptr<ParticleSystem> self = this;  // outlives its own removal
    unscheduleUpdate();
    removeFromParent(true);
  }
}

void ParticleSystem::emit(float dt) {
  const float interval = 1.0f / emissionRate_;
  if (count_ < maxParticles_) emitCounter_ += dt;
  while (count_ < maxParticles_ && emitCounter_ > interval) {
    emitParticle();
    emitCounter_ -= interval;
  }
  elapsed_ += dt;
  if (duration_ != -1.0f && duration_ < elapsed_) stopSystem();
}

void ParticleSystem::age(float dt) {
  size_t i = 0;
  while (i < count_) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // Swap with the last living one; the order of particles is free.
      particles_[i] = particles_[count_ - 1];
      --count_;
      continue;
    }
    p.velocity += gravity_ * dt;
    p.position += p.velocity * dt;
    p.r += p.dr * dt;
    p.g += p.dg * dt;
    p.b += p.db * dt;
    p.a += p.da * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
}

void ParticleSystem::emitParticle() {
  Particle& p = particles_[count_++];
  p.timeToLive = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());
  p.position = sourcePosition_ + Vec2(posVar_.x * randomMinus1To1(), posVar_.y * randomMinus1To1());

  float start[4], end[4];
  for (int c = 0; c < 4; ++c) {
    start[c] = std::clamp(startColor_[c] + startColorVar_[c] * randomMinus1To1(), 0.0f, 1.0f);
    end[c] = std::clamp(endColor_[c] + endColorVar_[c] * randomMinus1To1(), 0.0f, 1.0f);
  }
  const float life = std::max(p.timeToLive, 1e-6f);
  p.r = start[0];
  p.g = start[1];
  p.b = start[2];
  p.a = start[3];
  p.dr = (end[0] - start[0]) / life;
  p.dg = (end[1] - start[1]) / life;
  p.db = (end[2] - start[2]) / life;
  p.da = (end[3] - start[3]) / life;

  p.size = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
  if (endSize_ == kStartSizeEqualToEndSize) {
    p.deltaSize = 0;
  } else {
    const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
    p.deltaSize = (endSize - p.size) / life;
  }
  p.rotation = startSpin_ + startSpinVar_ * randomMinus1To1();
  const float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
  p.deltaRotation = (endSpin - p.rotation) / life;

  // Angles count counter-clockwise from +x, as the classic emitters do.
  const float radians = (angle_ + angleVar_ * randomMinus1To1()) * std::numbers::pi_v<float> / 180;
  const float speed = speed_ + speedVar_ * randomMinus1To1();
  p.velocity = Vec2(std::cos(radians), std::sin(radians)) * speed;
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& nodeToWorld) {
  if (!texture_ || count_ == 0) return;
  DrawQuad quad;
  quad.texture = texture_.get();
  quad.blend = blend_;
  QuadBuilder::setUprightUvs(quad, 0, 1, 0, 1);
  const auto byte = [](float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
  };
  for (size_t i = 0; i < count_; ++i) {
    const Particle& p = particles_[i];
    const float half = p.size * 0.5f;
    AffineTransform t =
        nodeToWorld.concat(AffineTransform::translation(p.position.x, p.position.y));
    if (p.rotation != 0) t = t.concat(AffineTransform::rotationDegrees(p.rotation));
    QuadBuilder::setPositions(quad, Rect(-half, -half, p.size, p.size), t);
    const uint8_t alpha = static_cast<uint8_t>(byte(p.a) * opacity_ / 255);
    QuadBuilder::setColor(quad, Color4B(byte(p.r) * color_.r / 255, byte(p.g) * color_.g / 255,
                                        byte(p.b) * color_.b / 255, alpha));
    list.add(quad);
  }
}

}  // namespace engine
