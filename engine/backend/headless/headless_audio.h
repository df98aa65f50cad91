#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services/audio.h"

namespace engine {

// Audio that plays nothing and records every call, keeping the music's
// playing state, so tests can assert what was heard.
class HeadlessAudio : public Audio {
 public:
  struct Event {
    enum class Kind {
      PRELOAD_MUSIC,
      PLAY_MUSIC,
      STOP_MUSIC,
      PAUSE_MUSIC,
      RESUME_MUSIC,
      MUSIC_VOLUME,
      PRELOAD_EFFECT,
      PLAY_EFFECT,
      STOP_EFFECT,
      PAUSE_ALL_EFFECTS,
      RESUME_ALL_EFFECTS,
      STOP_ALL_EFFECTS,
      EFFECTS_VOLUME,
      END
    };
    Kind kind;
    std::string file{};  // as the game named it
    Handle handle = 0;
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1, volume = 0;
  };

  HeadlessAudio();
  ~HeadlessAudio() override;

  void preloadBackgroundMusic(const std::string& file) override;
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic(bool releaseData = false) override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  bool isBackgroundMusicPlaying() const override;
  void setBackgroundMusicVolume(float volume) override;
  float getBackgroundMusicVolume() const override { return musicVolume_; }
  void preloadEffect(const std::string& file) override;
  Handle playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                    float pan = 0.0f, float gain = 1.0f) override;
  void stopEffect(Handle handle) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;
  void setEffectsVolume(float volume) override;
  float getEffectsVolume() const override { return effectsVolume_; }
  void end() override;

  // The record. Recording can be switched off for benchmarks (it allocates).
  const std::vector<Event>& events() const { return events_; }
  void clearEvents() { events_.clear(); }
  void setRecording(bool on) { recording_ = on; }
  // How many times an effect was played since the last clearEvents().
  int countPlays(const std::string& file) const;
  const std::string& currentMusic() const { return music_; }
  bool isMusicPaused() const { return musicPaused_; }
  // True for a looping effect that has not been stopped (one-shots end at
  // once here) while effects are not paused.
  bool isEffectPlaying(Handle handle) const;

 private:
  void record(Event event);

  std::vector<Event> events_;
  bool recording_ = true;
  std::string music_;
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  std::vector<Handle> loopingEffects_;
  bool effectsPaused_ = false;
};

}  // namespace engine
