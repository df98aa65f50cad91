#include "engine/runtime/transition_fade.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/runtime/director.h"
#include "engine/runtime/scheduler.h"
#include "engine/scene/draw_list.h"

namespace engine {

namespace {
const char* const kStepKey = "TransitionFade";

// A solid quad over everything the frame can show, whatever the policy.
DrawQuad coverQuad(const Color4B& color) {
  const Director* director = Director::getInstance();
  const Size design = director->getWinSize();
  const Size visible = director->getVisibleSize();
  const Vec2 origin = director->getVisibleOrigin();
  const float x0 = std::min(0.0f, origin.x);
  const float y0 = std::min(0.0f, origin.y);
  const float x1 = std::max(design.width, origin.x + visible.width);
  const float y1 = std::max(design.height, origin.y + visible.height);
  DrawQuad quad;
  const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  for (int i = 0; i < 4; ++i) {
    quad.corners[i].position = corners[i];
    quad.corners[i].color = color;
  }
  return quad;
}
}  // namespace

Ptr<TransitionFade> TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
  ENGINE_ASSERT(scene, "TransitionFade needs the scene it fades to");
  if (!scene) return nullptr;
  Ptr<TransitionFade> fade(new TransitionFade());
  fade->duration_ = std::max(0.0f, duration);
  fade->inScene_ = scene;
  fade->color_ = color;
  return fade;
}

TransitionFade::TransitionFade() = default;

void TransitionFade::onEnter() {
  Scene::onEnter();
  elapsed_ = 0;
  // The clock runs on the scheduler, not in visit(): drawing changes nothing.
  Director::getInstance()->getScheduler()->schedule([this](float dt) { advance(dt); }, this,
                                                    kStepKey, 0.0f, false);
  // The new scene enters now and runs alongside the old one.
  inScene_->onEnter();
}

void TransitionFade::advance(float dt) {
  elapsed_ += dt;
  if (elapsed_ + 1e-6 >= duration_) finish();  // a hair for float rounding
}

void TransitionFade::finish() {
  Director::getInstance()->getScheduler()->unschedule(kStepKey, this);
  // Takes effect at the end of this frame; the Director then calls onExit.
  Director::getInstance()->replaceScene(inScene_);
}

void TransitionFade::onExit() {
  Director::getInstance()->getScheduler()->unschedule(kStepKey, this);
  Scene::onExit();
  if (outScene_) {
    Ptr<Scene> out = std::move(outScene_);
    if (out->isRunning()) out->onExit();
    out->cleanup();
  }
  if (inScene_->isRunning()) inScene_->onEnterTransitionDidFinish();
}

float TransitionFade::progress() const {
  if (duration_ <= 0) return 1.0f;
  return static_cast<float>(std::min(1.0, elapsed_ / duration_));
}

void TransitionFade::visit(DrawList& list, const AffineTransform& parentToWorld) {
  // First half: the old scene darkens to the colour; second half: the new
  // one shows through as the colour clears.
  const float t = progress();
  const bool firstHalf = t < 0.5f;
  Scene* shown = firstHalf ? outScene_.get() : inScene_.get();
  if (shown) shown->visit(list, parentToWorld);
  const float cover = firstHalf ? t * 2.0f : 1.0f - (t - 0.5f) * 2.0f;
  const auto alpha = static_cast<uint8_t>(std::clamp(cover, 0.0f, 1.0f) * 255.0f + 0.5f);
  list.add(coverQuad(Color4B(color_, alpha)));
}

}  // namespace engine
