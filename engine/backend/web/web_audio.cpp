/*
 * Maps sound file names to the browser's integer sound ids and keeps the music state the game asks
 * about. Music and effects both go through find(), which caches an id under every name it learns,
 * and then through playable(), which turns away sounds that failed to load or decode. What passes
 * is handed to the web_audio_* functions, with volume, pan and gain clamped first.
 */
#include "engine/backend/web/web_audio.h"

#include <algorithm>

#include "engine/assets/file_utils.h"
#include "engine/runtime/log.h"

extern "C" {
int web_audio_load(const char* path);
int web_audio_state(int id);
void web_audio_release(int id);
void web_audio_music_play(int id, int loop);
void web_audio_music_stop();
void web_audio_music_pause();
void web_audio_music_resume();
int web_audio_music_ended();
void web_audio_music_volume(float volume);
void web_audio_effects_volume(float volume);
int web_audio_effect_play(unsigned handle, int id, int loop, float pitch, float pan, float gain);
void web_audio_effect_stop(unsigned handle);
void web_audio_effects_pause();
void web_audio_effects_resume();
void web_audio_effects_stop();
}

namespace engine {

namespace {

constexpr const char* kTag = "audio";

}  // namespace

int WebAudio::find(const std::string& file) {
  // A cached 0 is a hit too, so a file that failed is not looked up or loaded again under that
  // name. Such entries are never erased, so the name stays silent even if the file appears later.
  if (auto it = names_.find(file); it != names_.end()) return it->second;
  FileUtils* files = FileUtils::getInstance();
  const std::string fullPath = files->fullPathForFilename(file);
  if (fullPath.empty()) {
    reportOnce(file, "not found");
    names_.emplace(file, 0);
    return 0;
  }
  int id = 0;
  // Another name may already have loaded this path; sharing its id avoids a second load.
  if (auto it = loaded_.find(fullPath); it != loaded_.end()) {
    id = it->second;
  } else {
    id = web_audio_load(fullPath.c_str());
    if (id == 0) reportOnce(fullPath, "cannot be read");
    loaded_.emplace(fullPath, id);
  }
  names_.emplace(file, id);
  // emplace leaves an existing key alone, so this does nothing when the file was asked for by its
  // full path.
  names_.emplace(fullPath, id);
  files->forEachNameOf(fullPath, [&](std::string name) { names_.emplace(std::move(name), id); });
  return id;
}

bool WebAudio::playable(int id, const std::string& file) {
  if (id == 0) return false;
  // Only a negative state is a failure. 0 means still decoding and passes, so music can be started
  // before its track is ready.
  if (web_audio_state(id) < 0) {
    reportOnce(file, "the browser cannot decode it");
    return false;
  }
  return true;
}

// Keyed by name alone: once a name is reported, a different reason for it is not logged.
void WebAudio::reportOnce(const std::string& file, const std::string& why) {
  if (reported_.insert(file).second) {
    logPrint(LogPriority::WARN, kTag, "sound %s: %s; skipped", file.c_str(), why.c_str());
  }
}

WebAudio::Decoding WebAudio::decoding(const std::string& file) {
  const int id = find(file);
  if (id == 0) return Decoding::FAILED;
  const int state = web_audio_state(id);
  return state > 0 ? Decoding::READY : state < 0 ? Decoding::FAILED : Decoding::DECODING;
}

// --- Music.

void WebAudio::preloadBackgroundMusic(const std::string& file) {
  find(file);
}

void WebAudio::playBackgroundMusic(const std::string& file, bool loop) {
  const int id = find(file);
  if (!playable(id, file)) {
    // A track that cannot be played still ends the one before it, but keeps that one's data
    // loaded.
    stopBackgroundMusic(false);
    return;
  }
  track_ = id;
  web_audio_music_play(id, loop ? 1 : 0);
  musicPlaying_ = true;
  musicPaused_ = false;
}

void WebAudio::stopBackgroundMusic(bool releaseData) {
  web_audio_music_stop();
  if (releaseData && track_ != 0) {
    // Asked for again, the track is read and decoded again.
    web_audio_release(track_);
    const int released = track_;
    // Both maps must forget the id, or find() would go on returning a sound that has been
    // released.
    std::erase_if(names_, [released](const auto& entry) { return entry.second == released; });
    std::erase_if(loaded_, [released](const auto& entry) { return entry.second == released; });
  }
  track_ = 0;
  musicPlaying_ = false;
  musicPaused_ = false;
}

void WebAudio::pauseBackgroundMusic() {
  if (!musicPlaying_ || musicPaused_) return;
  web_audio_music_pause();
  musicPaused_ = true;
}

void WebAudio::resumeBackgroundMusic() {
  if (!musicPlaying_ || !musicPaused_) return;
  web_audio_music_resume();
  musicPaused_ = false;
}

bool WebAudio::isBackgroundMusicPlaying() const {
  // musicPlaying_ stays true when a track that does not loop runs out, so the browser is asked
  // whether it has ended.
  return musicPlaying_ && !musicPaused_ && web_audio_music_ended() == 0;
}

void WebAudio::setBackgroundMusicVolume(float volume) {
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  web_audio_music_volume(musicVolume_);
}

// --- Effects.

void WebAudio::preloadEffect(const std::string& file) {
  find(file);
}

Audio::Handle WebAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                   float gain) {
  const int id = find(file);
  if (!playable(id, file)) return 0;
  // The handle is chosen here and the result of the play call is not looked at, so getting a
  // handle back does not prove that the effect is heard.
  const Handle handle = newEffectHandle();
  web_audio_effect_play(handle, id, loop ? 1 : 0, pitch, std::clamp(pan, -1.0f, 1.0f),
                        std::clamp(gain, 0.0f, 1.0f));
  return handle;
}

void WebAudio::stopEffect(Handle handle) {
  if (handle != 0) web_audio_effect_stop(handle);
}

void WebAudio::pauseAllEffects() {
  web_audio_effects_pause();
}

void WebAudio::resumeAllEffects() {
  web_audio_effects_resume();
}

void WebAudio::stopAllEffects() {
  web_audio_effects_stop();
}

void WebAudio::setEffectsVolume(float volume) {
  effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
  web_audio_effects_volume(effectsVolume_);
}

void WebAudio::end() {
  stopAllEffects();
  stopBackgroundMusic(false);
}

}  // namespace engine
