#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/file_utils.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/color.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"
#include "engine/scene/scene.h"

namespace engine::testing {

// A real SDL backend on the offscreen driver with the software renderer, a
// frame and a no-border design resolution chosen by the test, a running
// scene, and a scratch folder for the images a test writes.
class SdlTest : public ::testing::Test {
 protected:
  SdlTest(Size frame, Size design) : frame_(frame), design_(design) {}

  void SetUp() override {
    Director::getInstance()->reset();
    SdlBackend::Options options;
    options.frameSize = frame_;
    options.offscreen = true;
    options.audio = false;
    options.vsync = false;
    backend_ = std::make_unique<SdlBackend>(options);
    backend_->install();
    ASSERT_TRUE(backend_->open());
    view_ = GLView::create("test");
    view_->setDesignResolutionSize(design_.width, design_.height, ResolutionPolicy::NO_BORDER);
    Director::getInstance()->setOpenGLView(view_);
    dir_ = std::filesystem::temp_directory_path() / ("tellarune_sdl_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    FileUtils::getInstance()->setSearchPaths({dir_.string() + "/"});
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
  }

  void TearDown() override {
    scene_ = nullptr;
    Director::getInstance()->reset();
    backend_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Runs one frame and reads back what it drew.
  void drawFrame() {
    Director::getInstance()->stepFrame(0.0);
    ASSERT_TRUE(backend_->readPixels(pixels_, width_, height_));
  }

  // The output pixel at (x, y), y down from the top-left corner.
  Color4B pixel(int x, int y) const {
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  }

  // Writes a PNG whose pixels come from `colour(x, y)`, y down.
  template <typename F>
  std::string writePng(const std::string& name, int w, int h, F colour) const {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<Color4B*>(static_cast<uint8_t*>(surface->pixels) +
                                             static_cast<ptrdiff_t>(y) * surface->pitch);
      for (int x = 0; x < w; ++x) row[x] = colour(x, y);
    }
    const std::string path = (dir_ / name).string();
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
    return path;
  }

  Size frame_;
  Size design_;
  std::unique_ptr<SdlBackend> backend_;
  Ptr<GLView> view_;
  Ptr<Scene> scene_;
  std::filesystem::path dir_;
  std::vector<Color4B> pixels_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine::testing
