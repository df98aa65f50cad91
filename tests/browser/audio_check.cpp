// The web backend's sound in a browser: the game's own MP3 track and WAV
// effect (fetched into the file system by the page) decoded by the
// browser, and the music and effect states the Audio interface promises.
// Prints a line per failed check, then "audio check: N checks, M failed".
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "engine/assets/file_utils.h"
#include "engine/backend/web/web_audio.h"
#include "engine/backend/web/web_backend.h"
#include "engine/services/audio.h"

namespace {

constexpr const char* kTrack = "background.mp3";
constexpr const char* kEffect = "Sounds/jump.wav";
constexpr double kDecodeSeconds = 20.0;

struct Check {
  engine::WebBackend* backend = nullptr;
  double start = 0;
  int checks = 0;
  int failed = 0;
  bool done = false;

  void expect(bool ok, const char* what) {
    ++checks;
    if (!ok) {
      ++failed;
      std::printf("FAIL %s\n", what);
    }
  }
};

void finish(Check& c) {
  c.done = true;
  emscripten_cancel_main_loop();
  std::printf("audio check: %d checks, %d failed\n", c.checks, c.failed);
}

// Runs once the effect plays (the browser has decoded it).
void checkStates(Check& c, engine::Audio& audio, engine::Audio::Handle first) {
  const engine::Audio::Handle second = audio.playEffect(kEffect, false, 1.0f, -0.5f, 0.5f);
  c.expect(second != 0 && second != first, "each play of an effect gets a handle of its own");
  audio.stopEffect(first);
  audio.stopEffect(first);  // a stopped handle is nothing
  c.expect(audio.playEffect("Sounds/nowhere.wav") == 0, "a missing effect plays nothing");

  audio.playBackgroundMusic(kTrack, true);
  c.expect(audio.isBackgroundMusicPlaying(), "music plays once started");
  audio.pauseBackgroundMusic();
  c.expect(!audio.isBackgroundMusicPlaying(), "paused music is not playing");
  audio.resumeBackgroundMusic();
  c.expect(audio.isBackgroundMusicPlaying(), "resumed music plays");
  audio.stopBackgroundMusic(false);
  c.expect(!audio.isBackgroundMusicPlaying(), "stopped music is not playing");
  audio.resumeBackgroundMusic();
  c.expect(!audio.isBackgroundMusicPlaying(), "resume does nothing to stopped music");
  audio.pauseAllEffects();
  audio.resumeAllEffects();
  audio.stopAllEffects();
  audio.setEffectsVolume(2.0f);
  c.expect(audio.getEffectsVolume() == 1.0f, "volumes are kept within 0 to 1");
}

void frame(void* arg) {
  Check& c = *static_cast<Check*>(arg);
  if (c.done) return;
  engine::Audio& audio = c.backend->getAudio();
  // The browser decodes in the background: an effect asked for before
  // that plays nothing, and plays once the sound is ready.
  using Decoding = engine::WebAudio::Decoding;
  const Decoding track = static_cast<engine::WebAudio&>(audio).decoding(kTrack);
  const engine::Audio::Handle handle = audio.playEffect(kEffect);
  if (handle != 0 && track != Decoding::DECODING) {
    c.expect(track == Decoding::READY, "the browser decodes the game's MP3 music");
    checkStates(c, audio, handle);
    finish(c);
  } else if (c.backend->getTime() - c.start > kDecodeSeconds) {
    c.expect(handle != 0, "the browser decodes the game's WAV effect in time");
    c.expect(track == Decoding::READY, "the browser decodes the game's MP3 music in time");
    finish(c);
  }
}

}  // namespace

int main() {
  engine::FileUtils::getInstance()->setSearchPaths({"/sounds/"});
  static engine::WebBackend backend(engine::WebBackend::Options{engine::Size(400, 300)});
  backend.install();
  std::string error;
  if (!backend.open(error)) {
    std::printf("audio check: cannot start: %s\n", error.c_str());
    return 1;
  }
  static Check check;
  check.backend = &backend;
  check.start = backend.getTime();
  engine::Audio& audio = backend.getAudio();
  audio.preloadEffect(kEffect);
  audio.preloadBackgroundMusic(kTrack);
  emscripten_set_main_loop_arg(&frame, &check, 0, false);
  return 0;
}
