#pragma once

// The known scene every drawing backend is checked against: small scenes on
// a 400x300 frame showing a 400x200 design, and the colours chosen output
// pixels must show, worked out by hand. The SDL tests draw it with the
// software renderer; the web check draws it with WebGL in a browser. Both
// apply the same probes with the same tolerance.
//
// The no-border scale is 1.5 (the larger ratio), so 266.67 x 200 points
// are visible and 66.67 points are cropped off each side.

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/size.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/layer_gradient.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace engine::testing {

class KnownScene {
 public:
  static constexpr float kFrameWidth = 400.0f;
  static constexpr float kFrameHeight = 300.0f;
  static constexpr float kDesignWidth = 400.0f;
  static constexpr float kDesignHeight = 200.0f;
  static constexpr int kTolerance = 6;  // per channel

  static constexpr Color4B kRed{255, 0, 0, 255};
  static constexpr Color4B kGreen{0, 255, 0, 255};
  static constexpr Color4B kBlue{0, 0, 255, 255};
  static constexpr Color4B kWhite{255, 255, 255, 255};
  static constexpr Color4B kBlack{0, 0, 0, 255};

  // One output pixel (x, y down from the top-left corner) and its colour.
  struct Probe {
    std::string what;
    int x, y;
    Color4B want;
    int tolerance = kTolerance;
  };

  // What a part needs of the backend under test: the running scene, and a
  // PNG file it can load as a sprite (pixels from colour(x, y), y down).
  class Canvas {
   public:
    virtual ~Canvas() = default;
    virtual Scene* scene() = 0;
    virtual std::string writePng(const std::string& name, int w, int h,
                                 const std::function<Color4B(int, int)>& colour) = 0;
  };

  // One scene: builds its nodes on the canvas and returns its probes.
  struct Part {
    const char* name;
    std::vector<Probe> (*build)(Canvas& canvas);
  };

  static Size frame() { return Size(kFrameWidth, kFrameHeight); }
  static Size design() { return Size(kDesignWidth, kDesignHeight); }
  static const std::vector<Part>& parts();

  // The output pixel under a design point.
  static Probe at(std::string what, float x, float y, Color4B want, int tolerance = kTolerance) {
    constexpr float kScale = 1.5f;
    constexpr float kVisibleOriginX = (kDesignWidth - kFrameWidth / kScale) / 2.0f;
    return {std::move(what), static_cast<int>(std::floor((x - kVisibleOriginX) * kScale)),
            static_cast<int>(std::floor(kFrameHeight - y * kScale)), want, tolerance};
  }

  // "" when the probe holds for `got`, else what differs.
  static std::string check(const Probe& probe, const Color4B& got) {
    const auto near = [&](uint8_t a, uint8_t b) {
      return std::abs(int(a) - int(b)) <= probe.tolerance;
    };
    if (near(got.r, probe.want.r) && near(got.g, probe.want.g) && near(got.b, probe.want.b)) {
      return "";
    }
    return probe.what + " at (" + std::to_string(probe.x) + ", " + std::to_string(probe.y) +
           "): got (" + std::to_string(got.r) + ", " + std::to_string(got.g) + ", " +
           std::to_string(got.b) + "), want (" + std::to_string(probe.want.r) + ", " +
           std::to_string(probe.want.g) + ", " + std::to_string(probe.want.b) + ")";
  }

 private:
  static Sprite* addSprite(Canvas& canvas, const std::string& path, float x, float y,
                           float scale = 2.0f) {
    Ptr<Sprite> sprite = Sprite::create(path);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    canvas.scene()->addChild(sprite.get());
    return sprite.get();
  }

  static void addBox(Canvas& canvas, const Color4B& colour, float x, float y, float w, float h,
                     int z = 0) {
    Ptr<LayerColor> box = LayerColor::create(colour, w, h);
    box->setPosition(x, y);
    canvas.scene()->addChild(box.get(), z);
  }

  static std::vector<Probe> noBorderCrop(Canvas& canvas) {
    addBox(canvas, kRed, 0, 180, 60, 20);     // wholly in the cropped left strip
    addBox(canvas, kGreen, 60, 180, 20, 20);  // across the left edge of what is seen
    addBox(canvas, kBlue, 320, 180, 80, 20);  // across the right edge
    // The first column shows x = 66.67 (green), never the red strip before
    // it; the last column shows x = 332.7 (blue); 80 points is 20 pixels
    // in, where the green box ends; the bottom row is design y = 0.
    return {{"left edge", 1, 15, kGreen},
            {"right edge", 398, 15, kBlue},
            {"after the green box", 22, 15, kBlack},
            {"bottom row", 200, 299, kBlack}};
  }

  // A 16x16 image in four colours: top-left red, top-right green,
  // bottom-left blue, bottom-right white.
  static std::string quadrants(Canvas& canvas) {
    return canvas.writePng("quadrants.png", 16, 16, [](int x, int y) {
      if (y < 8) return x < 8 ? kRed : kGreen;
      return x < 8 ? kBlue : kWhite;
    });
  }

  static std::vector<Probe> spritesFlippedAndRotated(Canvas& canvas) {
    const std::string image = quadrants(canvas);
    addSprite(canvas, image, 100, 150);
    if (Sprite* s = addSprite(canvas, image, 145, 150)) s->setFlippedX(true);
    if (Sprite* s = addSprite(canvas, image, 190, 150)) s->setFlippedY(true);
    if (Sprite* s = addSprite(canvas, image, 235, 150)) s->setRotation(90.0f);
    // Each sprite is 32 points across; its quadrants' centres lie 8 points
    // from its centre. A quarter turn clockwise takes the top-left corner to
    // the top right.
    struct Case {
      const char* what;
      float x;
      Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"plain", 100, kRed, kGreen, kBlue, kWhite},
        {"flipped x", 145, kGreen, kRed, kWhite, kBlue},
        {"flipped y", 190, kBlue, kWhite, kRed, kGreen},
        {"rotated 90", 235, kBlue, kRed, kWhite, kGreen},
    };
    std::vector<Probe> probes;
    for (const Case& c : cases) {
      const std::string what = c.what;
      probes.push_back(at(what + ": top left", c.x - 8, 158, c.topLeft));
      probes.push_back(at(what + ": top right", c.x + 8, 158, c.topRight));
      probes.push_back(at(what + ": bottom left", c.x - 8, 142, c.bottomLeft));
      probes.push_back(at(what + ": bottom right", c.x + 8, 142, c.bottomRight));
      // Nothing outside its 32-point box.
      probes.push_back(at(what + ": left of the box", c.x - 19, 150, kBlack));
      probes.push_back(at(what + ": above the box", c.x, 169, kBlack));
    }
    return probes;
  }

  static std::vector<Probe> tintOpacityAndBlending(Canvas& canvas) {
    const std::string white = canvas.writePng("white.png", 8, 8, [](int, int) { return kWhite; });
    const std::string halfAlpha = canvas.writePng("half.png", 8, 8, [](int, int) {
      return Color4B{255, 255, 255, 128};
    });
    if (Sprite* s = addSprite(canvas, white, 100, 80, 3.0f)) s->setColor(Color3B(255, 128, 0));
    if (Sprite* s = addSprite(canvas, white, 145, 80, 3.0f)) s->setOpacity(128);
    addSprite(canvas, halfAlpha, 190, 80, 3.0f);
    if (Sprite* s = addSprite(canvas, halfAlpha, 235, 80, 3.0f)) s->setColor(Color3B(0, 0, 255));
    addBox(canvas, Color4B{0, 0, 200, 255}, 266, 68, 24, 24);
    if (Sprite* s = addSprite(canvas, white, 278, 80, 3.0f)) {
      s->setColor(Color3B(255, 0, 0));
      s->setBlendMode(BlendMode::ADDITIVE);
    }
    return {at("tinted", 100, 80, Color4B{255, 128, 0, 255}),
            at("half opacity over black", 145, 80, Color4B{128, 128, 128, 255}),
            at("half-alpha image over black", 190, 80, Color4B{128, 128, 128, 255}),
            at("tinted half-alpha image", 235, 80, Color4B{0, 0, 128, 255}),
            at("red added to blue", 278, 80, Color4B{255, 0, 200, 255})};
  }

  static std::vector<Probe> zOrder(Canvas& canvas) {
    addBox(canvas, kRed, 90, 20, 40, 40, 2);
    addBox(canvas, kBlue, 110, 20, 40, 40, 1);  // added later, but lower
    addBox(canvas, kGreen, 160, 20, 40, 40);
    addBox(canvas, kWhite, 180, 20, 40, 40);  // same z, added later: on top
    return {at("z 2 over z 1", 120, 40, kRed), at("z 1 where z 2 is not", 140, 40, kBlue),
            at("tie: the later one", 190, 40, kWhite),
            at("tie: the earlier one where uncovered", 170, 40, kGreen)};
  }

  static std::vector<Probe> gradient(Canvas& canvas) {
    Ptr<LayerGradient> layer = LayerGradient::create(kRed, kBlue);
    layer->setContentSize(Size(60, 100));
    layer->setPosition(250, 10);
    canvas.scene()->addChild(layer.get());
    return {at("top row", 280, 109.5f, kRed, 8), at("bottom row", 280, 10.5f, kBlue, 8),
            at("middle", 280, 60, Color4B{128, 0, 128, 255}, 8),
            at("above the layer", 280, 112, kBlack)};
  }
};

inline const std::vector<KnownScene::Part>& KnownScene::parts() {
  static const std::vector<Part> kParts = {
      {"no-border crop", &KnownScene::noBorderCrop},
      {"sprites plain, flipped and rotated", &KnownScene::spritesFlippedAndRotated},
      {"tint, opacity, image alpha and additive blending", &KnownScene::tintOpacityAndBlending},
      {"z order", &KnownScene::zOrder},
      {"gradient", &KnownScene::gradient},
  };
  return kParts;
}

}  // namespace engine::testing
