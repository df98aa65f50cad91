#include "engine/backend/headless/headless_audio.h"

#include <algorithm>
#include <utility>

namespace engine {

HeadlessAudio::HeadlessAudio() = default;

HeadlessAudio::~HeadlessAudio() = default;

void HeadlessAudio::record(Event event) {
  if (recording_) events_.push_back(std::move(event));
}

void HeadlessAudio::preloadBackgroundMusic(const std::string& file) {
  record({.kind = Event::Kind::PRELOAD_MUSIC, .file = file});
}

void HeadlessAudio::playBackgroundMusic(const std::string& file, bool loop) {
  music_ = file;
  musicPlaying_ = true;
  musicPaused_ = false;
  record({.kind = Event::Kind::PLAY_MUSIC, .file = file, .loop = loop});
}

void HeadlessAudio::stopBackgroundMusic(bool releaseData) {
  (void)releaseData;
  musicPlaying_ = false;
  musicPaused_ = false;
  record({.kind = Event::Kind::STOP_MUSIC, .file = music_});
}

void HeadlessAudio::pauseBackgroundMusic() {
  if (musicPlaying_) musicPaused_ = true;
  record({.kind = Event::Kind::PAUSE_MUSIC, .file = music_});
}

// Resume continues paused music only; stopped music stays stopped.
void HeadlessAudio::resumeBackgroundMusic() {
  musicPaused_ = false;
  record({.kind = Event::Kind::RESUME_MUSIC, .file = music_});
}

bool HeadlessAudio::isBackgroundMusicPlaying() const {
  return musicPlaying_ && !musicPaused_;
}

void HeadlessAudio::setBackgroundMusicVolume(float volume) {
  musicVolume_ = volume;
  record({.kind = Event::Kind::MUSIC_VOLUME, .volume = volume});
}

void HeadlessAudio::preloadEffect(const std::string& file) {
  record({.kind = Event::Kind::PRELOAD_EFFECT, .file = file});
}

// Handles come from the process-wide counter and are never reused. Without a clock of their
// own, one-shot effects are over at once; looping ones sound until stopped.
Audio::Handle HeadlessAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                        float gain) {
  const Handle handle = newEffectHandle();
  if (loop) loopingEffects_.push_back(handle);
  // Checked here, not only in record(): building the event copies the name,
  // and a game that plays sounds every frame must not allocate for a log
  // nobody keeps.
  if (!recording_) return handle;
  record({.kind = Event::Kind::PLAY_EFFECT,
          .file = file,
          .handle = handle,
          .loop = loop,
          .pitch = pitch,
          .pan = pan,
          .gain = gain});
  return handle;
}

void HeadlessAudio::stopEffect(Handle handle) {
  std::erase(loopingEffects_, handle);
  record({.kind = Event::Kind::STOP_EFFECT, .handle = handle});
}

bool HeadlessAudio::isEffectPlaying(Handle handle) const {
  return !effectsPaused_ &&
         std::find(loopingEffects_.begin(), loopingEffects_.end(), handle) != loopingEffects_.end();
}

void HeadlessAudio::pauseAllEffects() {
  effectsPaused_ = true;
  record({.kind = Event::Kind::PAUSE_ALL_EFFECTS});
}

void HeadlessAudio::resumeAllEffects() {
  effectsPaused_ = false;
  record({.kind = Event::Kind::RESUME_ALL_EFFECTS});
}

void HeadlessAudio::stopAllEffects() {
  loopingEffects_.clear();
  effectsPaused_ = false;
  record({.kind = Event::Kind::STOP_ALL_EFFECTS});
}

void HeadlessAudio::setEffectsVolume(float volume) {
  effectsVolume_ = volume;
  record({.kind = Event::Kind::EFFECTS_VOLUME, .volume = volume});
}

void HeadlessAudio::end() {
  musicPlaying_ = false;
  musicPaused_ = false;
  loopingEffects_.clear();
  record({.kind = Event::Kind::END});
}

int HeadlessAudio::countPlays(const std::string& file) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const Event& e) {
    return e.kind == Event::Kind::PLAY_EFFECT && e.file == file;
  }));
}

}  // namespace engine
