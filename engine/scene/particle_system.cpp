/*
 * Loads a particle emitter from a plist, then emits, ages and draws its particles. Settings are
 * read before the texture, and a failure in either makes create() return null. While the node is
 * in the running scene, each update() first emits and then ages, and draw() turns the survivors
 * into quads. The living particles are the first count_ entries of particles_; emission, ageing,
 * reset and drawing all depend on that packing.
 */
#include "engine/scene/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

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
// Beyond these a file is damaged: no emitter needs more, and within them
// every particle's arithmetic stays finite.
constexpr double kMaxParticles = 100000;
constexpr double kMaxMagnitude = 1e6;

// Reads the numbers of a particle plist, keeping the first one that is not
// a finite number of plausible size (a missing key takes its default).
class NumberReader {
 public:
  explicit NumberReader(const ValueMap& map) : map_(map) {}

  // A missing key and a refused value both return the fallback, so reading carries on; the caller
  // must look at fault() once all reads are done. The fallback itself is not range-checked.
  float get(const char* key, float fallback = 0.0f, double min = -kMaxMagnitude,
            double max = kMaxMagnitude) {
    auto it = map_.find(key);
    if (it == map_.end()) return fallback;
    const double v = it->second.asDouble();
    if (!(v >= min && v <= max)) {  // also refuses NaN
      // A later bad value does not replace the first message.
      if (fault_.empty()) {
        fault_ = std::string("'") + key + "' is '" + it->second.asString() +
                 "', not a number from " + shortNumber(min) + " to " + shortNumber(max);
      }
      return fallback;
    }
    return static_cast<float>(v);
  }

  // The prefix and channel form the key, as in startColorRed. The current out[i] is the fallback,
  // so a missing channel keeps what the array held.
  void color(const char* prefix, float out[4]) {
    static const char* const kChannels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) out[i] = get((std::string(prefix) + kChannels[i]).c_str(), out[i]);
  }

  const std::string& fault() const { return fault_; }

 private:
  static std::string shortNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }

  // Held by reference: the map must outlive the reader.
  const ValueMap& map_;
  std::string fault_;
};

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
    const std::string why = files->notFound(plistFile);
    ENGINE_FATAL(why == "not found" ? "particle file not found: " + plistFile
                                    : "particle file " + plistFile + " " + why);
    return false;
  }
  std::string error;
  const ValueMap map = files->getValueMapFromFile(fullPath, &error);
  if (map.empty()) {
    // An empty map stands for both a failed read and a file with no entries; the error text tells
    // them apart.
    ENGINE_FATAL(error.empty() ? "particle file is empty: " + plistFile : error);
    return false;
  }
  if (!readSettings(map, fullPath)) return false;
  return loadTexture(map, fullPath, plistFile);
}

// Members are overwritten as they are read and the fault is checked near the end, so after false
// the settings are a mixture of file values and fallbacks. create() drops such an object.
bool ParticleSystem::readSettings(const ValueMap& map, const std::string& fullPath) {
  NumberReader in(map);
  // The minimum of 0 keeps a negative number out of the unsigned cast; a fraction is cut off, so
  // 50.9 gives 50.
  maxParticles_ = static_cast<size_t>(in.get("maxParticles", 0.0f, 0.0, kMaxParticles));
  // -1, also the default, means emission has no time limit; emit() tests for exactly that value.
  duration_ = in.get("duration", -1.0f);
  angle_ = in.get("angle");
  angleVar_ = in.get("angleVariance");
  speed_ = in.get("speed");
  speedVar_ = in.get("speedVariance");
  gravity_ = Vec2(in.get("gravityx"), in.get("gravityy"));
  life_ = in.get("particleLifespan", 1.0f);
  lifeVar_ = in.get("particleLifespanVariance");
  startSize_ = in.get("startParticleSize");
  startSizeVar_ = in.get("startParticleSizeVariance");
  endSize_ = in.get("finishParticleSize", kStartSizeEqualToEndSize);
  endSizeVar_ = in.get("finishParticleSizeVariance");
  startSpin_ = in.get("rotationStart");
  startSpinVar_ = in.get("rotationStartVariance");
  endSpin_ = in.get("rotationEnd");
  endSpinVar_ = in.get("rotationEndVariance");
  in.color("startColor", startColor_);
  in.color("startColorVariance", startColorVar_);
  in.color("finishColor", endColor_);
  in.color("finishColorVariance", endColorVar_);
  posVar_ = Vec2(in.get("sourcePositionVariancex"), in.get("sourcePositionVariancey"));
  // The emitter's source position is where the node stands; the game
  // usually places it afterwards.
  setPosition(Vec2(in.get("sourcePositionx"), in.get("sourcePositiony")));
  // The fallback differs from kGlOne, so a file without this key blends normally.
  const int destination = static_cast<int>(in.get("blendFuncDestination", 771));
  if (!in.fault().empty()) {
    ENGINE_FATAL("particle file " + fullPath + ": " + in.fault());
    return false;
  }
  blend_ = destination == kGlOne ? BlendMode::ADDITIVE : BlendMode::NORMAL;
  // The rate replaces a full pool once per mean lifespan: 100 particles living 2 seconds give 50 a
  // second. A lifespan of zero or less gives 0, and update() then skips emit().
  emissionRate_ = life_ > 0 ? static_cast<float>(maxParticles_) / life_ : 0.0f;

  particles_.assign(maxParticles_, Particle{});  // the pool never grows
  count_ = 0;
  return true;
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
    const std::string why = files->notFound(name);
    ENGINE_FATAL("particle texture " +
                 (why == "not found" ? "not found: " + name : name + " " + why) + " (named by " +
                 plistFile + ")");
    return false;
  }
  std::string error;
  texture_ = Director::getInstance()->getTextureCache()->addImage(path, &error);
  if (!texture_) {
    ENGINE_FATAL("particle texture cannot be read: " + name + " (named by " + plistFile +
                 "): " + error);
    return false;
  }
  return true;
}

// Ends emission only: particles already alive go on ageing and being drawn until their time runs
// out.
void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = duration_;
  emitCounter_ = 0;
}

// Living particles vanish at once. Their old entries stay in the pool, and emitParticle()
// overwrites them as slots are taken again.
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

// Emission comes before ageing, so a new particle already ages by dt in its first frame. Automatic
// removal waits until emission has stopped and the last particle has died.
void ParticleSystem::update(float dt) {
  if (active_ && emissionRate_ > 0) emit(dt);
  age(dt);
  if (!active_ && count_ == 0 && autoRemoveOnFinish_) {
    Ptr<ParticleSystem> self = this;  // outlives its own removal
    unscheduleUpdate();
    removeFromParent(true);
  }
}

// Time left over is carried to the next frame. At 50 a second the interval is 0.02, so a dt of
// 0.05 from an empty counter emits two particles and keeps 0.01.
void ParticleSystem::emit(float dt) {
  const float interval = 1.0f / emissionRate_;
  // A full pool gains no emission time; otherwise a long full spell would end in a burst as slots
  // came free.
  if (count_ < maxParticles_) emitCounter_ += dt;
  while (count_ < maxParticles_ && emitCounter_ > interval) {
    emitParticle();
    emitCounter_ -= interval;
  }
  elapsed_ += dt;
  // Checked after emitting, so the frame that passes the duration still emits its share.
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
      // i stays put, because the particle just moved into this slot has not been aged yet.
      continue;
    }
    // Velocity changes first and the new value moves the particle: from rest, gravity of -100 over
    // 0.1 seconds gives a velocity of -10 and a move of -1.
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

// The caller must have checked that count_ is below maxParticles_; there is no check here.
void ParticleSystem::emitParticle() {
  Particle& p = particles_[count_++];
  p.timeToLive = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());
  p.position = sourcePosition_ + Vec2(posVar_.x * randomMinus1To1(), posVar_.y * randomMinus1To1());

  float start[4], end[4];
  for (int c = 0; c < 4; ++c) {
    start[c] = std::clamp(startColor_[c] + startColorVar_[c] * randomMinus1To1(), 0.0f, 1.0f);
    end[c] = std::clamp(endColor_[c] + endColorVar_[c] * randomMinus1To1(), 0.0f, 1.0f);
  }
  // Keeps the divisions below from dividing by zero. A particle with no lifetime is dropped by
  // age() in the same update, so its huge rates are never drawn.
  const float life = std::max(p.timeToLive, 1e-6f);
  p.r = start[0];
  p.g = start[1];
  p.b = start[2];
  p.a = start[3];
  // Rates are per second over this particle's own life: red going from 1 to 0 in 2 seconds changes
  // by -0.5 a second.
  p.dr = (end[0] - start[0]) / life;
  p.dg = (end[1] - start[1]) / life;
  p.db = (end[2] - start[2]) / life;
  p.da = (end[3] - start[3]) / life;

  p.size = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
  // With this marker the size stays constant and the end size variance is not used.
  if (endSize_ == kStartSizeEqualToEndSize) {
    p.deltaSize = 0;
  } else {
    const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
    p.deltaSize = (endSize - p.size) / life;
  }
  p.rotation = startSpin_ + startSpinVar_ * randomMinus1To1();
  const float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
  // Angles are not wrapped, so going from 0 to 720 makes two full turns.
  p.deltaRotation = (endSpin - p.rotation) / life;

  // Angles count counter-clockwise from +x, as the classic emitters do.
  const float radians = (angle_ + angleVar_ * randomMinus1To1()) * std::numbers::pi_v<float> / 180;
  const float speed = speed_ + speedVar_ * randomMinus1To1();
  p.velocity = Vec2(std::cos(radians), std::sin(radians)) * speed;
}

// Texture, blend mode and texture coordinates are the same for all particles and set once; the
// loop rewrites just the corners and colour.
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
    // Positions are in the node's space, so moving the node carries along particles already
    // emitted. The square is centred on the origin, which makes each one turn about its own
    // middle.
    AffineTransform t =
        nodeToWorld.concat(AffineTransform::translation(p.position.x, p.position.y));
    if (p.rotation != 0) t = t.concat(AffineTransform::rotationDegrees(p.rotation));
    QuadBuilder::setPositions(quad, Rect(-half, -half, p.size, p.size), t);
    // The product is computed as int, so it cannot overflow a byte before the division: alpha 127
    // at opacity 128 gives 63.
    const uint8_t alpha = static_cast<uint8_t>(byte(p.a) * opacity_ / 255);
    QuadBuilder::setColor(quad, Color4B(byte(p.r) * color_.r / 255, byte(p.g) * color_.g / 255,
                                        byte(p.b) * color_.b / 255, alpha));
    list.add(quad);
  }
}

}  // namespace engine
