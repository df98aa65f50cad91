/*
 * Supplies one particle effect in two parts: a property list of emitter settings and the sparkle
 * picture which that list names. The settings are collected key by key in a dictionary and
 * returned as a finished document, while the picture is computed pixel by pixel at the requested
 * scale. The two meet only through the picture's file name, so the caller has to save the image
 * under that name.
 */
#include "data/particles.h"

#include <cmath>

#include "core/painter.h"
#include "core/plist_writer.h"

namespace assetgen {

std::string particlePlist() {
  PlistValue d = PlistValue::dict();
  auto real = [&d](const char* key, double v) { d.set(key, PlistValue::real(v)); };
  auto integer = [&d](const char* key, int v) { d.set(key, PlistValue::integer(v)); };
  // A fountain of warm sparkles that shoots up and rains down, for as long
  // as the panel is shown.
  real("maxParticles", 140);
  real("duration", -1);
  real("angle", 90);
  real("angleVariance", 32);
  // Straight up at 820 against a gravity of -1100, a particle peaks after about 0.75 s, some 306
  // points up, and in its 1.4 s of life falls nearly back to the source.
  real("speed", 820);
  real("speedVariance", 260);
  real("gravityx", 0);
  real("gravityy", -1100);
  real("radialAcceleration", 0);
  real("radialAccelVariance", 0);
  real("tangentialAcceleration", 0);
  real("tangentialAccelVariance", 40);
  real("particleLifespan", 1.4);
  real("particleLifespanVariance", 0.4);
  real("startParticleSize", 46);
  real("startParticleSizeVariance", 18);
  real("finishParticleSize", 10);
  real("finishParticleSizeVariance", 6);
  real("rotationStart", 0);
  real("rotationStartVariance", 180);
  real("rotationEnd", 360);
  real("rotationEndVariance", 180);
  real("startColorRed", 1.0);
  real("startColorGreen", 0.82);
  real("startColorBlue", 0.3);
  real("startColorAlpha", 1.0);
  real("startColorVarianceRed", 0.0);
  // Green spreads over 0.64 to 1.0, so the variance just reaches full strength without passing it.
  real("startColorVarianceGreen", 0.18);
  real("startColorVarianceBlue", 0.3);
  real("startColorVarianceAlpha", 0.0);
  real("finishColorRed", 1.0);
  real("finishColorGreen", 0.3);
  real("finishColorBlue", 0.55);
  // With a variance of zero as well, each particle ends fully transparent instead of popping away.
  real("finishColorAlpha", 0.0);
  real("finishColorVarianceRed", 0.0);
  real("finishColorVarianceGreen", 0.2);
  real("finishColorVarianceBlue", 0.3);
  real("finishColorVarianceAlpha", 0.0);
  real("sourcePositionx", 0);
  real("sourcePositiony", 0);
  real("sourcePositionVariancex", 40);
  real("sourcePositionVariancey", 10);
  real("maxRadius", 0);
  real("maxRadiusVariance", 0);
  real("minRadius", 0);
  real("minRadiusVariance", 0);
  real("rotatePerSecond", 0);
  real("rotatePerSecondVariance", 0);
  integer("emitterType", 0);
  integer("blendFuncSource", 770);
  integer("blendFuncDestination", 1);
  d.set("textureFileName", PlistValue::string("particle_texture.png"));
  return d.document();
}

Image particleTexture(int scale) {
  const int size = 16 * scale;
  Image img(size, size);
  const float c = size * 0.5f;
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      // Measured from pixel centres, which keeps the picture symmetric: at size 16 the outer
      // columns give -0.9375 and 0.9375.
      const float dx = (i + 0.5f - c) / c, dy = (j + 0.5f - c) / c;
      const float r = std::sqrt(dx * dx + dy * dy);
      // A round glow with a four-pointed glint.
      float a = std::max(0.0f, 1.0f - r);
      a = a * a;
      const float glint =
          std::max(0.0f, 1.0f - std::fabs(dx) * 8) * std::max(0.0f, 1.0f - std::fabs(dy)) +
          std::max(0.0f, 1.0f - std::fabs(dy) * 8) * std::max(0.0f, 1.0f - std::fabs(dx));
      // Glow and glint add up to about 1.39 in the middle at scale 1; unclamped, that would
      // overflow the 8-bit alpha.
      a = std::min(1.0f, a + glint * 0.6f);
      img.set(i, j, Rgba(255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))));
    }
  return img;
}

}  // namespace assetgen
