// Every sound effect plays at one loudness, the music a few LU under the
// effects, and nothing clips: each generated file is measured as a
// broadcast loudness meter measures it (the meter first checked against
// reference tones). The music runs a minute and a half and loops through
// a few milliseconds of silence, so its loop point cannot click.
#include "audio/loudness.h"

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "asset_files.h"
#include "asset_manifest.h"

namespace assets::testing {
namespace {

using assetgen::Loudness;
using Channel = Loudness::Channel;

constexpr double kTwoPi = 6.283185307179586;

Channel sine(double hz, double amplitude, double seconds, int rate) {
  Channel c(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < c.size(); ++i)
    c[i] = static_cast<float>(amplitude * std::sin(kTwoPi * hz * static_cast<double>(i) / rate));
  return c;
}

TEST(LoudnessMeter, ReadsReferenceTonesAndGatesSilenceAndQuietTails) {
  const int rate = 44100;
  // A full-scale 1 kHz sine in one channel reads -3.01 LUFS; at half scale
  // 6.02 LU less; the same tone at -23 dBFS in both channels of a stereo
  // pair reads -23 LUFS.
  auto lufs = [rate](const Channel& c) { return Loudness::integrated({&c}, rate); };
  EXPECT_NEAR(lufs(sine(1000, 1.0, 2, rate)), -3.01, 0.1);
  const Channel half = sine(1000, 0.5, 2, rate);
  EXPECT_NEAR(lufs(half), -9.03, 0.1);
  const Channel quiet = sine(1000, std::pow(10.0, -23.0 / 20), 3, 48000);
  EXPECT_NEAR(Loudness::integrated({&quiet, &quiet}, 48000), -23.0, 0.1);
  // Low tones weigh less than the 1 kHz one (the K curve's high-pass).
  EXPECT_LT(lufs(sine(25, 0.5, 2, rate)), -9.03 - 3.0);
  // Silence after the sound, or a tail 20 LU under it, is gated out (but
  // for the blocks that straddle the end): an ungated mean over the whole
  // file would read 5.4 LU lower.
  Channel withSilence = half;
  withSilence.resize(withSilence.size() + 5 * rate, 0.0f);
  EXPECT_NEAR(lufs(withSilence), -9.03, 0.5);
  Channel withTail = half;
  const Channel tail = sine(1000, 0.05, 4, rate);
  withTail.insert(withTail.end(), tail.begin(), tail.end());
  EXPECT_NEAR(lufs(withTail), -9.03, 0.5);
  EXPECT_EQ(lufs(Channel(rate, 0.0f)), -70.0);
  // A sound shorter than a block counts as itself followed by silence.
  const Channel blip = sine(1000, 0.5, 0.1, rate);
  EXPECT_NEAR(lufs(blip), -9.03 + 10 * std::log10(0.25), 0.1);
}

TEST(LoudnessMeter, MatchingMeetsTheTargetAndHoldsTheCeiling) {
  const int rate = 44100;
  // A tone with one sharp spike: the spike is held at the ceiling, the
  // rest brought to the target.
  Channel c = sine(440, 0.05, 1.0, rate);
  c[rate / 2] = 0.9f;
  Loudness::match({&c}, rate, -12.0, 0.5f);
  EXPECT_NEAR(Loudness::integrated({&c}, rate), -12.0, 0.1);
  EXPECT_LE(Loudness::peak({&c}), 0.5f + 1e-6f);
}

// The samples of a 16-bit mono WAV in [-1, 1), and how many sit at full scale.
struct Wav {
  Channel samples;
  int rate = 0;
  int clipped = 0;
};

Wav readWav(const std::string& folder, const std::string& name) {
  const std::vector<uint8_t> b = readBytes(assetPath(folder, name));
  Wav w;
  if (b.size() < 44) return w;
  w.rate = b[24] | (b[25] << 8) | (b[26] << 16) | (b[27] << 24);
  for (size_t i = 44; i + 1 < b.size(); i += 2) {
    const int16_t s = static_cast<int16_t>(b[i] | (b[i + 1] << 8));
    w.clipped += s == 32767 || s == -32768;
    w.samples.push_back(s / 32768.0f);
  }
  return w;
}

struct Track {
  Channel left, right;
  int rate = 0;
  int clipped = 0;
  double seconds() const { return rate ? static_cast<double>(left.size()) / rate : 0; }
};

// The whole MP3 decoded by LAME's decoder.
Track decodeMp3(const std::string& folder, const std::string& name) {
  std::vector<uint8_t> bytes = readBytes(assetPath(folder, name));
  // The decoder hands out a frame once it has seen where the next one
  // starts; a little zero padding lets it finish the last.
  bytes.resize(bytes.size() + 2048, 0);
  Track t;
  hip_t hip = hip_decode_init();
  if (!hip) return t;
  std::vector<short> l(1152 * 8), r(1152 * 8);
  mp3data_struct info{};
  int delay = -1, padding = -1;  // the encoder's, from the stream's Info frame
  size_t at = 0;
  auto take = [&](int n) {
    for (int i = 0; i < n; ++i) {
      t.clipped += l[i] == 32767 || l[i] == -32768 || r[i] == 32767 || r[i] == -32768;
      t.left.push_back(l[static_cast<size_t>(i)] / 32768.0f);
      t.right.push_back(r[static_cast<size_t>(i)] / 32768.0f);
    }
  };
  // The decoder takes a frame's worth of bytes at a time and hands out
  // what it has decoded; a frame it cannot decode (none should) is skipped.
  while (at < bytes.size()) {
    const size_t chunk = std::min<size_t>(512, bytes.size() - at);
    int n = hip_decode1_headersB(hip, bytes.data() + at, chunk, l.data(), r.data(), &info, &delay,
                                 &padding);
    at += chunk;
    while (n > 0) {
      take(n);
      n = hip_decode1_headersB(hip, bytes.data() + at, 0, l.data(), r.data(), &info, &delay,
                               &padding);
    }
  }
  t.rate = info.samplerate;
  hip_decode_exit(hip);
  // Keep the samples that were encoded: the encoder's delay and padding
  // plus the decoder's own delay of 529 samples come off.
  constexpr int kDecoderDelay = 529;
  const size_t head = static_cast<size_t>(std::max(0, delay) + kDecoderDelay);
  const size_t tail = static_cast<size_t>(std::max(0, padding - kDecoderDelay));
  if (delay < 0 || t.left.size() < head + tail) return Track{};
  for (Channel* c : {&t.left, &t.right}) {
    c->erase(c->end() - static_cast<long>(tail), c->end());
    c->erase(c->begin(), c->begin() + static_cast<long>(head));
  }
  return t;
}

double rmsDb(const Channel& c, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count && i < c.size(); ++i) sum += double(c[i]) * c[i];
  return 10 * std::log10(std::max(1e-12, sum / static_cast<double>(count)));
}

TEST(AssetLoudness, EffectsShareOneLoudnessAndTheMusicSitsUnderThem) {
  // The same files are copied into every folder; iphone's stand for all.
  const std::string folder = "iphone";
  std::vector<std::pair<std::string, double>> effects;
  for (const std::string& name : soundFiles()) {
    const Wav w = readWav(folder, name);
    ASSERT_GT(w.rate, 0) << name;
    EXPECT_EQ(w.clipped, 0) << name << " clips";
    effects.emplace_back(name, Loudness::integrated({&w.samples}, w.rate));
  }
  std::vector<double> levels;
  for (const auto& [name, lufs] : effects) levels.push_back(lufs);
  std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
  const double target = levels[levels.size() / 2];
  EXPECT_GT(target, -30.0) << "the effects are barely audible";
  for (const auto& [name, lufs] : effects)
    EXPECT_NEAR(lufs, target, 2.0) << name << " is off the effects' loudness";

  for (const std::string& name : kMusicFiles) {
    const Track t = decodeMp3(folder, name);
    ASSERT_GT(t.rate, 0) << name;
    EXPECT_EQ(t.clipped, 0) << name << " clips";
    const double lufs = Loudness::integrated({&t.left, &t.right}, t.rate);
    EXPECT_LE(lufs, target - 2.0) << name << " is not under the effects";
    EXPECT_GE(lufs, target - 8.0) << name << " is lost under the effects";
  }
}

TEST(AssetLoudness, MusicRunsAMinuteAndAHalfAndLoopsThroughSilence) {
  for (const std::string& name : kMusicFiles) {
    const Track t = decodeMp3("iphone", name);
    ASSERT_GT(t.rate, 0) << name;
    EXPECT_GE(t.seconds(), 90.0) << name;
    // The loop point: the track fades in from silence and out to it over a
    // few milliseconds, so the step from its last sample back to its first
    // is no bigger than the dither of a quiet passage: no click.
    const size_t edge = static_cast<size_t>(0.00025 * t.rate);
    for (const Channel* c : {&t.left, &t.right}) {
      float start = 0, end = 0;
      for (size_t i = 0; i < edge; ++i) {
        start = std::max(start, std::fabs((*c)[i]));
        end = std::max(end, std::fabs((*c)[c->size() - 1 - i]));
      }
      EXPECT_LT(start, 0.02f) << name << " starts with a jump";
      EXPECT_LT(end, 0.02f) << name << " ends with a jump";
      EXPECT_LT(std::fabs(c->back() - c->front()), 0.01f) << name << " clicks at its loop point";
    }
    // Loud in between: the silence is only at the loop point.
    EXPECT_GT(rmsDb(t.left, t.left.size() / 2, static_cast<size_t>(t.rate)), -40.0) << name;
  }
}

}  // namespace
}  // namespace assets::testing
