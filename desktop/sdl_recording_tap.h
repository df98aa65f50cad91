#pragma once

#include "engine/backend/input_tap.h"

class ReplayRecorder;

// Hands the SDL backend's own input (the player's mouse, keys, touches,
// sensor and window focus) to a replay recorder, which writes it with the
// frame it went into.
class SdlRecordingTap : public engine::InputTap {
 public:
  explicit SdlRecordingTap(ReplayRecorder& recorder) : recorder_(recorder) {}

  void touch(Phase phase, int id, const engine::Vec2& at) override;
  void acceleration(double x, double y, double z) override;
  void lifecycle(bool background) override;

 private:
  ReplayRecorder& recorder_;
};
