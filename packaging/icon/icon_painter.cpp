#include "icon/icon_painter.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace packaging {

namespace {

struct Rgb {
  float r, g, b;
};

// The night over the rooftops: dark at the top, the skyline's violet
// towards the bottom, and a pale moon behind the runner so that its dark
// outline stands out at small sizes.
constexpr Rgb kSkyTop{20, 18, 52};
constexpr Rgb kSkyBottom{88, 70, 150};
constexpr Rgb kMoon{246, 232, 178};
constexpr float kMoonRadius = 0.34f;      // of the icon's size
constexpr float kCornerRadius = 0.1875f;  // of the icon's size

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

Rgb mix(const Rgb& a, const Rgb& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// How much of the pixel whose centre is (px, py) lies inside the rounded
// square (anti-aliased over one pixel).
float cornerCoverage(float px, float py, float size) {
  const float r = size * kCornerRadius;
  const float cx = std::clamp(px, r, size - r);
  const float cy = std::clamp(py, r, size - r);
  const float d = std::hypot(px - cx, py - cy);
  return clamp01(r - d + 0.5f);
}

// The sky and the moon at one pixel, opaque.
Rgb background(float px, float py, float size) {
  Rgb sky = mix(kSkyTop, kSkyBottom, py / size);
  const float d = std::hypot(px - size * 0.5f, py - size * 0.5f);
  const float moon = clamp01(size * kMoonRadius - d + 0.5f);
  return mix(sky, kMoon, moon);
}

uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

}  // namespace

bool IconPainter::paint(const Image& art, int size, Image& out, std::string& error) {
  if (size <= 0 || art.empty() || art.width > size || art.height > size) {
    error = "a " + std::to_string(art.width) + "x" + std::to_string(art.height) +
            " picture does not fit a " + std::to_string(size) + "-pixel icon";
    return false;
  }
  out = Image(size, size);
  const int left = (size - art.width) / 2;
  const int top = (size - art.height) / 2;
  const float s = static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      const float py = static_cast<float>(y) + 0.5f;
      Rgb colour = background(px, py, s);
      const int ax = x - left;
      const int ay = y - top;
      if (ax >= 0 && ay >= 0 && ax < art.width && ay < art.height) {
        const uint8_t* a = art.at(ax, ay);
        colour = mix(colour, Rgb{float(a[0]), float(a[1]), float(a[2])}, a[3] / 255.0f);
      }
      uint8_t* p = out.at(x, y);
      p[0] = toByte(colour.r);
      p[1] = toByte(colour.g);
      p[2] = toByte(colour.b);
      p[3] = toByte(255.0f * cornerCoverage(px, py, s));
    }
  }
  return true;
}

bool IconPainter::writePng(const Image& image, const std::string& path, std::string& error) {
  if (image.empty() || !stbi_write_png(path.c_str(), image.width, image.height, 4,
                                       image.rgba.data(), image.width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace packaging
