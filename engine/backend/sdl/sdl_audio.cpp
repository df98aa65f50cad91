/*
 * Plays music and effects through SDL_mixer, or keeps the same state without sound when no device
 * is open. Plays and preloads go through find(), which turns the asked name into a Sound and loads
 * the file on first use. The name tables point into the tables keyed by full path, so several
 * names share one loaded sound, and both have to be emptied together. Failed lookups and loads are
 * remembered as well, which keeps a bad file from being tried and reported at every play. Playback
 * has to be halted before the data it reads is freed.
 */
#include "engine/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/assets/file_utils.h"
#include "engine/runtime/log.h"

#if defined(TELLARUNE_QUIET_ALSA)
#include <alsa/asoundlib.h>
#endif

namespace engine {

namespace {

constexpr const char* kTag = "audio";

// Maps 0..1 to the mixer's 0..128, rounding to nearest: 0.5 gives 64 and 0.3 gives 38. Values
// outside the range are clamped first.
int mixerVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

#if defined(TELLARUNE_QUIET_ALSA)
// On a machine without a sound card ALSA prints eight lines of its own
// ("cannot find card '0'", ...) while SDL probes for a device; the game then
// says in one line that it runs silent, so ALSA's own lines are dropped.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

SdlAudio::SdlAudio(bool openDevice) : channels_(kChannels) {
  if (!openDevice) return;
#if defined(TELLARUNE_QUIET_ALSA)
  snd_lib_error_set_handler(ignoreAlsaMessage);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logPrint(LogPriority::INFO, kTag, "no audio (%s): running silent", SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    logPrint(LogPriority::INFO, kTag, "no audio device (%s): running silent", Mix_GetError());
    // Undone here because the destructor skips the shutdown while silent_ is set.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // Reached only with an open device; the early returns above leave silent_ as it was, and the
  // other methods test it before they call the mixer.
  silent_ = false;
  Mix_AllocateChannels(kChannels);
  Mix_VolumeMusic(mixerVolume(musicVolume_));
}

SdlAudio::~SdlAudio() {
  // Sounds are freed while the mixer is still open, since closing it first would pull the device
  // from under them.
  freeAll();
  if (!silent_) {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

// --- Sound tables.

SdlAudio::Sound* SdlAudio::find(const std::string& file, bool music) {
  NameTable& names = music ? trackNames_ : effectNames_;
  if (auto it = names.find(file); it != names.end()) return it->second;
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(file);
  if (fullPath.empty()) {
    reportOnce(file, FileUtils::getInstance()->notFound(file));
    // missing_ lives outside the sound tables, so freeAll() has nothing of it to free; it only
    // drops the name, and the file is searched for again afterwards.
    names.emplace(file, &missing_);  // asked again, it is skipped at once
    return &missing_;
  }
  Sound* sound = load(fullPath, music);
  addNames(file, fullPath, sound, names);
  return sound;
}

SdlAudio::Sound* SdlAudio::load(const std::string& fullPath, bool music) {
  SoundTable& table = music ? tracks_ : effects_;
  if (auto it = table.find(fullPath); it != table.end()) return &it->second;
  // The entry is made before the checks, so a file that fails one keeps its entry and is not
  // opened again until the tables are cleared.
  Sound& sound = table[fullPath];
  // Effects are decoded whole into memory: a size is refused before any of
  // it is read.
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(fullPath, ec);
  // If the size cannot be read, loading goes on and the open or decode below reports the failure.
  if (!ec && bytes > kMaxSoundBytes) {
    reportOnce(fullPath, "larger than " + std::to_string(kMaxSoundBytes) + " bytes");
    return &sound;
  }
  if (silent_) {
    // Nothing to decode with; a readable file counts as playable.
    SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
    sound.playable = file != nullptr;
    if (file) SDL_RWclose(file);
    if (!sound.playable) reportOnce(fullPath, "cannot be read");
    return &sound;
  }
  if (music) {
    sound.music = Mix_LoadMUS(fullPath.c_str());
    sound.playable = sound.music != nullptr;
  } else {
    sound.chunk = Mix_LoadWAV(fullPath.c_str());
    sound.playable = sound.chunk != nullptr;
  }
  if (!sound.playable) reportOnce(fullPath, Mix_GetError());
  return &sound;
}

void SdlAudio::addNames(const std::string& asked, const std::string& fullPath, Sound* sound,
                        NameTable& names) {
  // emplace leaves an existing name alone, so a name that already leads to a sound keeps it, and
  // an asked name equal to the full path is harmless.
  names.emplace(asked, sound);
  names.emplace(fullPath, sound);
  // The names it can be asked by along the search paths.
  FileUtils::getInstance()->forEachNameOf(
      fullPath, [&](std::string name) { names.emplace(std::move(name), sound); });
}

void SdlAudio::reportOnce(const std::string& file, const std::string& why) {
  // insert() reports true only for a new key, and freeAll() keeps this set, so a file reloaded
  // after end() does not warn a second time.
  if (reported_.insert(file).second) {
    logPrint(LogPriority::WARN, kTag, "sound %s: %s; skipped", file.c_str(), why.c_str());
  }
}

void SdlAudio::freeAll() {
  if (!silent_) {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
  }
  for (auto& [path, sound] : effects_) {
    if (sound.chunk) Mix_FreeChunk(sound.chunk);
  }
  for (auto& [path, sound] : tracks_) {
    if (sound.music) Mix_FreeMusic(sound.music);
  }
  effects_.clear();
  effectNames_.clear();
  tracks_.clear();
  trackNames_.clear();
  currentTrack_ = nullptr;
  musicPlaying_ = false;
  musicPaused_ = false;
  // Zero marks a channel without an effect; channelOf() rejects it before searching.
  for (Channel& channel : channels_) channel.handle = 0;
}

// --- Music.

void SdlAudio::preloadBackgroundMusic(const std::string& file) {
  find(file, true);
}

void SdlAudio::playBackgroundMusic(const std::string& file, bool loop) {
  Sound* track = find(file, true);
  // A track that cannot be played leaves the current music running.
  if (!track || !track->playable) return;
  musicPaused_ = false;
  // For music, 1 means one play and -1 means forever; Mix_PlayChannel counts extra repeats
  // instead, which is why a single effect passes 0.
  if (!silent_ && Mix_PlayMusic(track->music, loop ? -1 : 1) != 0) {
    reportOnce(file, Mix_GetError());
    musicPlaying_ = false;
    return;
  }
  currentTrack_ = track;
  musicPlaying_ = true;
}

void SdlAudio::stopBackgroundMusic(bool releaseData) {
  if (!silent_) Mix_HaltMusic();
  musicPlaying_ = false;
  musicPaused_ = false;
  if (releaseData && currentTrack_) {
    if (currentTrack_->music) Mix_FreeMusic(currentTrack_->music);
    // Forget the track and every name of it, so the next play loads again.
    for (auto it = trackNames_.begin(); it != trackNames_.end();) {
      // The names are matched by the Sound's address, so they go before the table entry that owns
      // it is erased below.
      it = it->second == currentTrack_ ? trackNames_.erase(it) : std::next(it);
    }
    for (auto it = tracks_.begin(); it != tracks_.end(); ++it) {
      if (&it->second == currentTrack_) {
        tracks_.erase(it);
        break;
      }
    }
  }
  currentTrack_ = nullptr;
}

void SdlAudio::pauseBackgroundMusic() {
  // Music that is stopped or has run out does not become paused, so a later resume has nothing to
  // restart.
  if (!isBackgroundMusicPlaying()) return;
  if (!silent_) Mix_PauseMusic();
  musicPaused_ = true;
}

void SdlAudio::resumeBackgroundMusic() {
  if (!musicPaused_) return;  // stopped music stays stopped
  musicPaused_ = false;
  if (!silent_) Mix_ResumeMusic();
}

bool SdlAudio::isBackgroundMusicPlaying() const {
  if (musicPaused_) return false;
  // With no mixer to reach the end of a track, even one that does not loop counts as playing until
  // it is stopped.
  if (silent_) return musicPlaying_;
  // musicPlaying_ is not cleared when a track ends by itself, so the mixer is asked as well.
  return musicPlaying_ && Mix_PlayingMusic() != 0;
}

void SdlAudio::setBackgroundMusicVolume(float volume) {
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (!silent_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

// --- Effects.

void SdlAudio::preloadEffect(const std::string& file) {
  find(file, false);
}

Audio::Handle SdlAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                   float gain) {
  (void)pitch;  // the mixer plays at the recorded rate
  Sound* sound = find(file, false);
  if (!sound || !sound->playable) return 0;
  const Handle handle = newEffectHandle();
  if (silent_) return handle;
  const int channel = Mix_PlayChannel(-1, sound->chunk, loop ? -1 : 0);
  // The sound is dropped when no channel is free; the returned handle then matches no channel, and
  // stopping it does nothing.
  if (channel < 0 || channel >= static_cast<int>(channels_.size())) return handle;  // all busy
  Channel& c = channels_[channel];
  // Replaces the handle of the effect that used this channel before, so a late stopEffect() for
  // that one cannot cut off the new sound.
  c.handle = handle;
  c.gain = std::clamp(gain, 0.0f, 1.0f);
  applyChannelVolume(channel);
  // Setting the centre removes the panning effect; only touch channels that
  // are or were panned (registering an effect allocates inside the mixer).
  pan = std::clamp(pan, -1.0f, 1.0f);
  if (pan != 0.0f || c.panned) {
    // Only the side away from the pan is turned down: pan 0.5 gives left 128 and right 255, and
    // pan -1 gives left 255 and right 0.
    const auto left = static_cast<uint8_t>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    const auto right = static_cast<uint8_t>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
    c.panned = pan != 0.0f;
  }
  return handle;
}

int SdlAudio::channelOf(Handle handle) const {
  if (handle == 0 || silent_) return -1;
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].handle == handle) {
      // A channel keeps its handle after its sound ends, hence the question to the mixer. Paused
      // channels still count as playing there, so a paused effect can be stopped.
      return Mix_Playing(static_cast<int>(i)) ? static_cast<int>(i) : -1;
    }
  }
  return -1;
}

void SdlAudio::stopEffect(Handle handle) {
  const int channel = channelOf(handle);
  if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlAudio::pauseAllEffects() {
  if (!silent_) Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
  if (!silent_) Mix_Resume(-1);
}

void SdlAudio::stopAllEffects() {
  if (!silent_) Mix_HaltChannel(-1);
}

void SdlAudio::setEffectsVolume(float volume) {
  effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (silent_) return;
  // The gain stored per channel lets sounds already playing be rescaled without losing their own
  // loudness.
  for (size_t i = 0; i < channels_.size(); ++i) applyChannelVolume(static_cast<int>(i));
}

void SdlAudio::applyChannelVolume(int channel) {
  // The two factors multiply before rounding: gain 0.5 with effects volume 0.5 gives 0.25, which
  // is 32 of 128.
  Mix_Volume(channel, mixerVolume(channels_[channel].gain * effectsVolume_));
}

void SdlAudio::end() {
  // The device stays open, so a sound played after this is simply loaded again.
  freeAll();
}

}  // namespace engine
