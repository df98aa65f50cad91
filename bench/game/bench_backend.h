#pragma once

#include "engine/backend/headless/headless_backend.h"
#include "silent_audio.h"

// The headless backend with SilentAudio in place of its recording audio.
class BenchBackend : public engine::HeadlessBackend {
 public:
  using engine::HeadlessBackend::HeadlessBackend;
  engine::Audio& getAudio() override { return audio_; }

 private:
  SilentAudio audio_;
};
