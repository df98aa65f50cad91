#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/services/audio.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// Music and effects through SDL2_mixer.
//
// Sounds are cached by their resolved full path, and every name they can be
// asked by (the name given, and the path relative to each search path and
// resolution folder) points at the same entry, so a sound preloaded by its
// full path and played by its short name is found without loading or
// allocating. A sound that is missing or cannot be decoded is reported once
// and then skipped.
//
// Effects play on mixer channels; each play gets a handle from a counter,
// and the channel remembers which handle it is sounding, so stopping a
// finished handle, or one whose channel now plays another sound, does
// nothing. Pan uses Mix_SetPanning; gain and the effects volume set the
// channel volume. The mixer cannot change pitch: it is accepted and ignored.
//
// Without an audio device (CI, offscreen runs) it runs silent with the same
// state: handles, is-playing, pause and resume behave as they would, except
// that a music track that does not loop never finishes.
class SdlAudio : public Audio {
 public:
  static constexpr int kChannels = 32;
  // The largest sound file loaded: 16 MiB, some 25 times the largest the
  // asset generator writes (a music track of 0.67 MB); a larger one is
  // reported and skipped before it is read.
  static constexpr uintmax_t kMaxSoundBytes = 16 * 1024 * 1024;

  // openDevice false: silent from the start (offscreen runs, tests).
  explicit SdlAudio(bool openDevice = true);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // True when no audio device could be opened.
  bool isSilent() const { return silent_; }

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

  // The channel an effect handle is sounding on, or -1 when it is not.
  int channelOf(Handle handle) const;

 private:
  struct Sound {
    Mix_Chunk* chunk = nullptr;   // owned; null when silent or unplayable
    _Mix_Music* music = nullptr;  // owned; null when silent or unplayable
    bool playable = false;
  };
  using SoundTable = std::unordered_map<std::string, Sound>;  // by full path
  using NameTable = std::unordered_map<std::string, Sound*>;  // by any name

  Sound* find(const std::string& file, bool music);
  Sound* load(const std::string& fullPath, bool music);
  void addNames(const std::string& asked, const std::string& fullPath, Sound* sound,
                NameTable& names);
  void reportOnce(const std::string& file, const std::string& why);
  void applyChannelVolume(int channel);
  void freeAll();

  bool silent_ = true;
  SoundTable effects_;
  NameTable effectNames_;
  SoundTable tracks_;
  NameTable trackNames_;
  std::unordered_set<std::string> reported_;
  Sound missing_;  // what a name that was not found points at

  Sound* currentTrack_ = nullptr;  // may be null
  bool musicPlaying_ = false;      // started and not stopped (silent mode's state)
  bool musicPaused_ = false;
  float musicVolume_ = 1.0f;  // 0..1
  float effectsVolume_ = 1.0f;

  struct Channel {
    Handle handle = 0;  // the effect the channel last started
    float gain = 1.0f;  // 0..1
    bool panned = false;
  };
  std::vector<Channel> channels_;
};

}  // namespace engine
