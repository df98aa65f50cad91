#pragma once

#include <string>

namespace engine {

// Music and sound effects. The backend supplies the implementation.
//
// Music: is-playing is true only while music is actually sounding (false
// when paused or stopped). Resume continues paused music and does nothing to
// stopped music. Effects: play returns a handle unique for the life of the
// process; stopping a finished handle does nothing. A sound preloaded by its
// full path and played by its short name is the same preloaded sound, and
// playing never loads or allocates. A file that cannot be played is reported
// once and skipped.
class Audio {
 public:
  using Handle = unsigned int;  // 0 = no sound

  // The installed backend's audio (never null once a backend is installed).
  static Audio* getInstance();

  Audio() = default;
  virtual ~Audio() = default;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  virtual void preloadBackgroundMusic(const std::string& file) = 0;
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void stopBackgroundMusic(bool releaseData = false) = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  virtual bool isBackgroundMusicPlaying() const = 0;
  virtual void setBackgroundMusicVolume(float volume) = 0;
  virtual float getBackgroundMusicVolume() const = 0;

  virtual void preloadEffect(const std::string& file) = 0;
  virtual Handle playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                            float pan = 0.0f, float gain = 1.0f) = 0;
  virtual void stopEffect(Handle handle) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void stopAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;
  virtual float getEffectsVolume() const = 0;

  // Stops everything and releases the sound data (at exit).
  virtual void end() = 0;

 protected:
  // The next effect handle: one counter for the whole process, shared by
  // every backend's audio, never 0 and never given twice (so a handle kept
  // from an earlier backend or run cannot reach a newer sound either).
  static Handle newEffectHandle();
};

}  // namespace engine
