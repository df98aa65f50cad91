/*
 * Generates and shapes mono sound one sample at a time. The waveform functions are stateless and
 * take a phase in cycles; Oscillator keeps that phase between calls and passes it to one of them,
 * while Filter carries its two state values from sample to sample. The envelope functions give a
 * gain for a time in seconds, and the last helpers change whole buffers in place. An Oscillator or
 * Filter belongs to one continuous stream, called once per output sample in order.
 */
#include "audio/synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Smooths a step of height 2 at phase 0, acting only within dt on either side of the wrap. With dt
// 0.1, t = 0.05 gives -0.25 and t = 0.95 gives 0.25.
double polyBlep(double t, double dt) {
  if (dt <= 0) return 0;
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0;
}
}  // namespace

double midiToHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

float sineAt(double phase) {
  return static_cast<float>(std::sin(kTwoPi * phase));
}

float squareAt(double phase, double dt, double duty) {
  double v = phase < duty ? 1.0 : -1.0;
  v += polyBlep(phase, dt);
  double shifted = phase - duty;
  // Moves the falling edge at duty to phase 0, so the same correction fits it with the opposite
  // sign.
  if (shifted < 0) shifted += 1.0;
  v -= polyBlep(shifted, dt);
  return static_cast<float>(v);
}

float sawAt(double phase, double dt) {
  return static_cast<float>(2.0 * phase - 1.0 - polyBlep(phase, dt));
}

float triangleAt(double phase) {
  return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
}

float Oscillator::next(double hz) {
  // With dt at most 0.5, the single subtraction after the step is enough to keep the phase below
  // 1.
  const double dt = std::clamp(hz / kSampleRate, 0.0, 0.5);
  float v = 0;
  switch (shape_) {
    case Shape::Sine:
      v = sineAt(phase_);
      break;
    case Shape::Square:
      v = squareAt(phase_, dt, duty_);
      break;
    case Shape::Saw:
      v = sawAt(phase_, dt);
      break;
    case Shape::Triangle:
      v = triangleAt(phase_);
      break;
  }
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return v;
}

float Filter::process(float x, double cutoffHz) {
  const double f =
      2.0 * std::sin(3.141592653589793 * std::clamp(cutoffHz, 10.0, 18000.0) / kSampleRate);
  // Two passes per sample keep the filter stable at high cutoffs.
  for (int i = 0; i < 2; ++i) {
    const double high = x - low_ - damping_ * band_;
    band_ += f * 0.5 * high;
    low_ += f * 0.5 * band_;
  }
  switch (mode_) {
    case Mode::Low:
      return static_cast<float>(low_);
    case Mode::High:
      return static_cast<float>(x - low_ - damping_ * band_);
    case Mode::Band:
      return static_cast<float>(band_);
  }
  return 0;
}

float adsr(double t, double attack, double decay, double sustain, double release,
           double noteLength) {
  if (t < 0) return 0;
  auto held = [&](double u) {
    if (u < attack) return u / attack;
    if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
    return sustain;
  };
  if (t < noteLength) return static_cast<float>(held(t));
  // Release starts from the level actually reached, so a short note does not jump: attack 0.1 with
  // noteLength 0.05 fades from 0.5.
  const double level = held(noteLength);
  const double r = t - noteLength;
  if (r >= release) return 0;
  return static_cast<float>(level * (1.0 - r / release));
}

float expDecay(double t, double halfLife) {
  return t < 0 ? 0.0f : static_cast<float>(std::exp2(-t / halfLife));
}

void fadeIn(Samples& s, double seconds) {
  const int n = std::min<int>(samplesFor(seconds), static_cast<int>(s.size()));
  for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] *= static_cast<float>(i) / n;
}

void fadeOut(Samples& s, double seconds) {
  const int n = std::min<int>(samplesFor(seconds), static_cast<int>(s.size()));
  const size_t size = s.size();
  for (int i = 0; i < n; ++i) s[size - 1 - static_cast<size_t>(i)] *= static_cast<float>(i) / n;
}

void normalize(Samples& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // A silent or empty buffer stays as it is, which avoids dividing by zero.
  if (m <= 0) return;
  const float k = peak / m;
  for (float& v : s) v *= k;
}

void mixInto(Samples& dst, const Samples& src, int offset, float gain) {
  for (size_t i = 0; i < src.size(); ++i) {
    const long j = offset + static_cast<long>(i);
    // dst never grows: samples falling outside it are dropped, so offset -3 starts with src[3] at
    // dst[0].
    if (j >= 0 && static_cast<size_t>(j) < dst.size()) dst[static_cast<size_t>(j)] += src[i] * gain;
  }
}

}  // namespace assetgen
