// The recorded audio: effect handles and the music's playing state.

#include "engine/backend/headless/headless_audio.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine {
namespace {

// Drives HeadlessAudio through its playing and stopping calls and reads back what it kept: the
// sounds still playing, the music's state and the list of events. Handles are checked within one
// object and across several, the music through a sequence of steps, and the recording switch for
// what it leaves working. As handles are unique across objects in the process, the tests compare
// them with each other and with 0, never with a fixed number.
TEST(HeadlessAudioTest, EffectHandlesAreNeverReusedSoAnOldHandleCannotStopANewSound) {
  HeadlessAudio audio;
  std::set<Audio::Handle> seen;
  const Audio::Handle first = audio.playEffect("jump.wav", /*loop=*/true);
  seen.insert(first);
  audio.stopEffect(first);
  audio.stopAllEffects();
  for (int i = 0; i < 20; ++i) seen.insert(audio.playEffect("coin.wav"));
  const Audio::Handle later = audio.playEffect("jump.wav", true);
  seen.insert(later);
  // The first jump, 20 coins and the later jump make 22. A repeated handle would leave the set
  // smaller.
  EXPECT_EQ(seen.size(), 22u);
  EXPECT_EQ(seen.count(0), 0u);

  audio.stopEffect(first);  // stale: must leave the newer sound alone
  EXPECT_TRUE(audio.isEffectPlaying(later));
  audio.stopEffect(later);
  EXPECT_FALSE(audio.isEffectPlaying(later));
  EXPECT_EQ(audio.countPlays("coin.wav"), 20);
  EXPECT_EQ(audio.countPlays("jump.wav"), 2);
}

TEST(HeadlessAudioTest, HandlesStayUniqueAcrossBackendsOfOneProcess) {
  // A game run replayed on a fresh backend: a handle kept from the first
  // run must not name a sound of a later one.
  std::set<Audio::Handle> seen;
  Audio::Handle kept = 0;
  for (int run = 0; run < 3; ++run) {
    HeadlessAudio audio;
    std::vector<Audio::Handle> playing;
    for (int i = 0; i < 5; ++i) playing.push_back(audio.playEffect("jump.wav", /*loop=*/true));
    for (Audio::Handle h : playing)
      EXPECT_TRUE(seen.insert(h).second) << "handle " << h << " twice";
    // Kept through all three runs. In run 0 it stops its own sound, so the check below begins at
    // index 1; in runs 1 and 2 it is stale and all five sounds must go on.
    if (run == 0) kept = playing.front();
    audio.stopEffect(kept);
    for (size_t i = run == 0 ? 1 : 0; i < playing.size(); ++i) {
      EXPECT_TRUE(audio.isEffectPlaying(playing[i])) << "run " << run << ", sound " << i;
    }
  }
  EXPECT_EQ(seen.size(), 15u);
}

TEST(HeadlessAudioTest, MusicPlaysOnlyWhileNeitherPausedNorStopped) {
  HeadlessAudio audio;
  struct Step {
    void (*act)(HeadlessAudio&);
    bool playing;
  };
  // All steps act on the same object, so each expected state depends on the rows before it, and a
  // new row can change those after it.
  const Step steps[] = {
      {[](HeadlessAudio&) {}, false},
      {[](HeadlessAudio& a) { a.resumeBackgroundMusic(); }, false},  // nothing to resume
      {[](HeadlessAudio& a) { a.playBackgroundMusic("background.mp3", true); }, true},
      {[](HeadlessAudio& a) { a.pauseBackgroundMusic(); }, false},
      {[](HeadlessAudio& a) { a.resumeBackgroundMusic(); }, true},
      {[](HeadlessAudio& a) { a.stopBackgroundMusic(); }, false},
      {[](HeadlessAudio& a) { a.resumeBackgroundMusic(); }, false},  // stopped stays stopped
      {[](HeadlessAudio& a) { a.pauseBackgroundMusic(); }, false},
      {[](HeadlessAudio& a) { a.resumeBackgroundMusic(); }, false},
      {[](HeadlessAudio& a) { a.playBackgroundMusic("background_mainmenu.mp3", true); }, true},
  };
  int i = 0;
  for (const Step& s : steps) {
    s.act(audio);
    EXPECT_EQ(audio.isBackgroundMusicPlaying(), s.playing) << "step " << i++;
  }
  EXPECT_EQ(audio.currentMusic(), "background_mainmenu.mp3");
  // Ten steps less the first, which calls nothing. Calls without effect, such as resuming stopped
  // music, are recorded as well.
  EXPECT_EQ(audio.events().size(), 9u);
}

TEST(HeadlessAudioTest, RecordingCanBeSwitchedOffWithoutLosingState) {
  HeadlessAudio audio;
  audio.setRecording(false);
  audio.playBackgroundMusic("background.mp3", true);
  audio.setEffectsVolume(0.5f);
  // A sound played while recording is off still gets a usable handle.
  EXPECT_NE(audio.playEffect("Sounds/a_name_longer_than_a_short_string.wav", false, 1, 0, 1), 0u);
  EXPECT_TRUE(audio.events().empty());
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
  audio.setRecording(true);
  audio.playEffect("a.wav", false, 1.5f, -0.5f, 0.25f);
  // Only the call made after switching back on is listed; the earlier ones are not added later.
  // The assertion ends the test before events()[0] is read from an empty list.
  ASSERT_EQ(audio.events().size(), 1u);
  const HeadlessAudio::Event& e = audio.events()[0];
  EXPECT_EQ(e.kind, HeadlessAudio::Event::Kind::PLAY_EFFECT);
  EXPECT_EQ(e.file, "a.wav");
  EXPECT_FLOAT_EQ(e.pitch, 1.5f);
  EXPECT_FLOAT_EQ(e.pan, -0.5f);
  EXPECT_FLOAT_EQ(e.gain, 0.25f);
}

}  // namespace
}  // namespace engine
