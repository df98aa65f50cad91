#pragma once

#include "engine/services/audio.h"

// Audio for benchmarks: plays nothing, records nothing and allocates
// nothing, keeping only what the game asks back (whether music plays, the
// volumes) and handing out unique handles. The headless backend's recording
// audio copies every file name into its record, which a benchmark must not
// count against the game.
class SilentAudio : public engine::Audio {
 public:
  void preloadBackgroundMusic(const std::string&) override {}
  void playBackgroundMusic(const std::string&, bool) override {
    musicPlaying_ = true;
    musicPaused_ = false;
  }
  void stopBackgroundMusic(bool) override {
    musicPlaying_ = false;
    musicPaused_ = false;
  }
  void pauseBackgroundMusic() override { musicPaused_ = musicPlaying_; }
  void resumeBackgroundMusic() override { musicPaused_ = false; }
  bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
  void setBackgroundMusicVolume(float volume) override { musicVolume_ = volume; }
  float getBackgroundMusicVolume() const override { return musicVolume_; }

  void preloadEffect(const std::string&) override {}
  Handle playEffect(const std::string&, bool, float, float, float) override { return next_++; }
  void stopEffect(Handle) override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void stopAllEffects() override {}
  void setEffectsVolume(float volume) override { effectsVolume_ = volume; }
  float getEffectsVolume() const override { return effectsVolume_; }
  void end() override { stopBackgroundMusic(false); }

 private:
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  Handle next_ = 1;  // never reused
};
