#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/services/audio.h"

namespace engine {

// Music and effects through the browser's Web Audio (web_audio.js): the
// browser decodes the files, which the art download put in the in-memory
// file system.
//
// Sounds are found as the SDL backend finds them: by the name asked and by
// every name along the search paths, so preloading by full path and playing
// by short name is one sound, and playing never loads. Decoding is the
// browser's and takes a moment: an effect asked for before its sound is
// decoded is skipped, music starts as soon as its track is. A file the
// browser cannot read or decode is reported once and then skipped.
//
// The state the game sees (is-playing, pause, handles) is kept here, so it
// is the same whether or not the browser has let sound start yet.
class WebAudio : public Audio {
 public:
  WebAudio() = default;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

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

  // Where the browser is with a sound file (asked by any of its names).
  enum class Decoding { DECODING, READY, FAILED };
  Decoding decoding(const std::string& file);

 private:
  // The browser's id of a sound, 0 when it cannot be played.
  int find(const std::string& file);
  bool playable(int id, const std::string& file);
  void reportOnce(const std::string& file, const std::string& why);

  std::unordered_map<std::string, int> names_;   // any name -> sound id (0: none)
  std::unordered_map<std::string, int> loaded_;  // full path -> sound id
  std::unordered_set<std::string> reported_;
  int track_ = 0;              // the current music's sound id
  bool musicPlaying_ = false;  // started and not stopped
  bool musicPaused_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

}  // namespace engine
