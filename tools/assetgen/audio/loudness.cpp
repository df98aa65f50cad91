/*
 * Measures the perceived loudness of floating-point channels and rescales them to a target. The
 * measurement filters each channel, adds their energies sample by sample, averages over
 * overlapping blocks and discards quiet blocks in two gating passes. The matcher works by
 * repetition: it writes a scaled and limited version into the caller's buffers, measures that with
 * the same meter and corrects the gain. No state outlives a call.
 */
#include "audio/loudness.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSilence = -70.0;

// One second-order section, direct form I.
struct Biquad {
  // x1 to y2 hold the last two inputs and outputs, so an instance serves one channel and must see
  // its samples in order.
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double process(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// The two stages of the K-weighting curve at any sample rate: a high shelf
// of about +4 dB above 1.5 kHz (the head's effect) and a high-pass below
// about 38 Hz.
Biquad shelf(int rate) {
  const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  const double k = std::tan(kPi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1.0 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(int rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(kPi * f0 / rate);
  const double a0 = 1.0 + k / q + k * k;
  // The numerator 1, -2, 1 sums to zero, so a constant offset adds nothing to the loudness.
  return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double lufs(double meanSquare) {
  // Zero energy has no logarithm; -1e9 lies below both gates.
  return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : -1e9;
}

}  // namespace

double Loudness::integrated(const std::vector<const Channel*>& channels, int sampleRate) {
  const size_t block = static_cast<size_t>(std::lround(0.4 * sampleRate));
  const size_t hop = block / 4;
  size_t length = 0;
  for (const Channel* c : channels) length = std::max(length, c->size());
  // Padding to one block guarantees at least one pass of the block loop below.
  length = std::max(length, block);
  // Squared K-weighted samples, summed over the channels.
  std::vector<double> power(length, 0.0);
  for (const Channel* c : channels) {
    Biquad s = shelf(sampleRate), h = highPass(sampleRate);
    for (size_t i = 0; i < length; ++i) {
      const double x = i < c->size() ? (*c)[i] : 0.0;
      const double y = h.process(s.process(x));
      power[i] += y * y;
    }
  }
  std::vector<double> blocks;
  double running = 0;
  std::vector<double> prefix(length + 1, 0.0);
  for (size_t i = 0; i < length; ++i) prefix[i + 1] = running += power[i];
  for (size_t start = 0; start + block <= length; start += hop)
    blocks.push_back((prefix[start + block] - prefix[start]) / static_cast<double>(block));

  auto gatedMean = [&](double gate) {
    double sum = 0;
    int n = 0;
    for (const double z : blocks)
      if (lufs(z) > gate) sum += z, ++n;
    return n ? sum / n : 0.0;
  };
  const double ungated = gatedMean(kSilence);
  if (ungated <= 0) return kSilence;
  // The loudest block is at least as loud as the mean, so it passes this gate and gated stays
  // above zero.
  const double gated = gatedMean(lufs(ungated) - 10.0);
  return std::max(kSilence, lufs(gated));
}

float Loudness::peak(const std::vector<const Channel*>& channels) {
  float m = 0;
  for (const Channel* c : channels)
    for (const float x : *c) m = std::max(m, std::fabs(x));
  return m;
}

void Loudness::match(const std::vector<Channel*>& channels, int sampleRate, double targetLufs,
                     float ceiling) {
  // Each round starts again from this copy, so limiting never piles up; view points at the live
  // buffers and so measures the latest result.
  const std::vector<Channel> original = [&] {
    std::vector<Channel> copy;
    for (const Channel* c : channels) copy.push_back(*c);
    return copy;
  }();
  const std::vector<const Channel*> view(channels.begin(), channels.end());
  size_t length = 0;
  for (const Channel& c : original) length = std::max(length, c.size());
  const size_t lookAhead = static_cast<size_t>(0.001 * sampleRate);
  const double release = 1.0 / (0.06 * sampleRate), attack = 1.0 / std::max<size_t>(1, lookAhead);

  double gainDb = targetLufs - integrated(view, sampleRate);
  for (int round = 0; round < 8; ++round) {
    const double gain = std::pow(10.0, gainDb / 20.0);
    // The gain each sample may have, across the channels, then smoothed:
    // it falls over the look-ahead before a peak and recovers slowly after.
    std::vector<double> allowed(length, 1.0);
    for (const Channel& c : original)
      for (size_t i = 0; i < c.size(); ++i) {
        const double level = std::fabs(c[i]) * gain;
        // With a ceiling of 0.9 and a level of 1.8 the gain is halved, for all channels alike,
        // which keeps the stereo balance.
        if (level > ceiling) allowed[i] = std::min(allowed[i], ceiling / level);
      }
    // Both passes only lower values, so the ceiling still holds. At 44100 Hz attack is 1/44: a dip
    // to 0.5 begins 22 samples ahead of its peak.
    for (size_t i = 1; i < length; ++i) allowed[i] = std::min(allowed[i], allowed[i - 1] + release);
    for (size_t i = length - 1; i-- > 0;)
      allowed[i] = std::min(allowed[i], allowed[i + 1] + attack);
    for (size_t k = 0; k < channels.size(); ++k)
      for (size_t i = 0; i < original[k].size(); ++i)
        (*channels[k])[i] = static_cast<float>(original[k][i] * gain * allowed[i]);
    const double error = targetLufs - integrated(view, sampleRate);
    if (std::fabs(error) < 0.05) return;
    // Limiting costs loudness, so the shortfall is added to the gain; after eight rounds the last
    // result stands.
    gainDb += error;
  }
}

}  // namespace assetgen
