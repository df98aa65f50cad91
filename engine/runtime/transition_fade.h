#pragma once

#include "engine/core/color.h"
#include "engine/scene/scene.h"

namespace engine {

// A scene change: over `duration` seconds the old scene fades to the colour
// and the new one fades in. The new scene enters when the transition starts
// and runs from then on; the old one keeps running until the end, then
// leaves and is released. Touches are ignored meanwhile.
class TransitionFade : public Scene {
 public:
  static Ptr<TransitionFade> create(float duration, Scene* scene,
                                    const Color3B& color = Color3B::black());

  Scene* getInScene() const { return inScene_.get(); }
  float getDuration() const { return duration_; }
  // 0 at the start, 1 at the end.
  float progress() const;

  void onEnter() override;
  void onExit() override;
  void visit(DrawList& list, const AffineTransform& parentToWorld) override;

 protected:
  friend class Director;  // hands over the scene that leaves at the end

  TransitionFade();
  void advance(float dt);
  void finish();

  Ptr<Scene> inScene_;
  Ptr<Scene> outScene_;
  float duration_ = 0;
  Color3B color_;
  double elapsed_ = 0;
};

}  // namespace engine
