// The known scene (tests/render) drawn by the web backend's WebGL renderer
// in a browser, read back and held to the same probes as the SDL backend.
// Prints one line per failed probe, then "render check: N probes, M failed".
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/file_utils.h"
#include "engine/backend/web/web_backend.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"
#include "render/known_scene.h"

namespace {

using engine::testing::KnownScene;

// Draws each part of the known scene by itself and compares single pixels of the result with the
// part's probes. The main function opens one backend and hands it to probePart for every part;
// probePart builds the part through a WebCanvas, steps one frame and reads the pixels back.
// WebCanvas gives the part its scene to fill and writes the pictures it asks for into a folder
// that FileUtils searches. Failures add up into the exit code.
class WebCanvas : public KnownScene::Canvas {
 public:
  explicit WebCanvas(engine::Scene* scene) : scene_(scene) {}
  engine::Scene* scene() override { return scene_; }
  std::string writePng(const std::string& name, int w, int h,
                       const std::function<engine::Color4B(int, int)>& colour) override {
    // Pixels lie row by row from y 0: in a picture 10 wide, (3, 2) is element 23. The PNG writer
    // gets the same layout as a stride of w * 4 bytes.
    std::vector<engine::Color4B> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y * w + x)] = colour(x, y);
    }
    const std::string path = std::string(kDir) + name;
    stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4);
    return path;
  }
  // The trailing slash is needed because file names are appended directly.
  static constexpr const char* kDir = "/known/";

 private:
  // Not owned: probePart's Ptr keeps the scene alive longer than the canvas.
  engine::Scene* scene_;
};

// Draws one part on a fresh director and checks its probes; the failures.
int probePart(engine::WebBackend& backend, const KnownScene::Part& part, int& probes) {
  engine::Director* director = engine::Director::getInstance();
  director->reset();
  backend.install();
  engine::Ptr<engine::GLView> view = engine::GLView::create("render check");
  view->setDesignResolutionSize(KnownScene::kDesignWidth, KnownScene::kDesignHeight,
                                engine::ResolutionPolicy::NO_BORDER);
  director->setOpenGLView(view);
  engine::Ptr<engine::Scene> scene = engine::Scene::create();
  director->runWithScene(scene);
  WebCanvas canvas(scene.get());
  const std::vector<KnownScene::Probe> list = part.build(canvas);
  // The part has to be built before this step; a step of zero seconds draws it without advancing
  // time.
  director->stepFrame(0.0);
  std::vector<engine::Color4B> pixels;
  int width = 0, height = 0;
  int failed = 0;
  if (!backend.readPixels(pixels, width, height) ||
      width != static_cast<int>(KnownScene::kFrameWidth) ||
      height != static_cast<int>(KnownScene::kFrameHeight)) {
    std::printf("FAIL %s: the canvas is %dx%d, not the 400x300 frame\n", part.name, width, height);
    return static_cast<int>(list.size());
  }
  for (const KnownScene::Probe& probe : list) {
    ++probes;
    // The size check above keeps this index right: in a frame 400 wide, probe (10, 2) reads
    // element 810.
    const std::string fault =
        KnownScene::check(probe, pixels[static_cast<size_t>(probe.y * width + probe.x)]);
    if (!fault.empty()) {
      ++failed;
      std::printf("FAIL %s: %s\n", part.name, fault.c_str());
    }
  }
  director->reset();
  return failed;
}

}  // namespace

int main() {
  // The folder must exist before a part writes its pictures there.
  std::filesystem::create_directories(WebCanvas::kDir);
  engine::FileUtils::getInstance()->setSearchPaths({WebCanvas::kDir});
  engine::WebBackend::Options options;
  options.frameSize = KnownScene::frame();
  engine::WebBackend backend(options);
  backend.install();
  std::string error;
  if (!backend.open(error)) {
    std::printf("render check: cannot draw: %s\n", error.c_str());
    return 1;
  }
  int probes = 0, failed = 0;
  for (const KnownScene::Part& part : KnownScene::parts())
    failed += probePart(backend, part, probes);
  std::printf("render check: %d probes, %d failed\n", probes, failed);
  return failed == 0 ? 0 : 1;
}
