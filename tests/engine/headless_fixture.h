#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/assert.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"

namespace engine::testing {

// Thrown by the test assert handler, so a test can expect a fatal error.
struct FatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline void throwingAssertHandler(const char*, int, const std::string& message) {
  throw FatalError(message);
}

// A fresh engine on the headless backend for each test: a frame of the given
// size with the given design resolution (no-border), and fatal errors thrown
// as FatalError.
class HeadlessTest : public ::testing::Test {
 protected:
  explicit HeadlessTest(Size frame = Size(1366, 768), Size design = Size(1366, 768))
      : backend_(frame), design_(design) {}

  void SetUp() override {
    setAssertHandler(&throwingAssertHandler);
    Director::getInstance()->reset();
    backend_.install();
    view_ = GLView::create("test");
    view_->setDesignResolutionSize(design_.width, design_.height, ResolutionPolicy::NO_BORDER);
    Director::getInstance()->setOpenGLView(view_);
  }

  void TearDown() override {
    Director::getInstance()->reset();
    setAssertHandler(nullptr);
  }

  // Steps n frames of dt seconds each.
  void step(int frames = 1, double dt = 1.0 / 60.0) { backend_.stepFrames(frames, dt); }

  HeadlessBackend backend_;
  Size design_;
  Ptr<GLView> view_;
};

}  // namespace engine::testing
