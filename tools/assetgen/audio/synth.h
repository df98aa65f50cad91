// Building blocks for synthesised sound: oscillators, noise, filters and
// envelopes over mono float buffers at 44.1 kHz.
#pragma once

#include <cstdint>
#include <vector>

#include "core/rng.h"

namespace assetgen {

inline constexpr int kSampleRate = 44100;
using Samples = std::vector<float>;

inline int samplesFor(double seconds) {
  return static_cast<int>(seconds * kSampleRate + 0.5);
}
double midiToHz(double note);

// Band-limited (polyBLEP) oscillators; phase in cycles, advanced by the caller.
float sineAt(double phase);
float squareAt(double phase, double dt, double duty = 0.5);
float sawAt(double phase, double dt);
float triangleAt(double phase);

// A phase accumulator for sweeping oscillators.
class Oscillator {
 public:
  enum class Shape { Sine, Square, Saw, Triangle };
  explicit Oscillator(Shape shape, double duty = 0.5) : shape_(shape), duty_(duty) {}
  // The next sample at frequency hz.
  float next(double hz);
  void setDuty(double duty) { duty_ = duty; }

 private:
  Shape shape_;
  double duty_;
  double phase_ = 0;
};

// Two-pole state-variable filter (Chamberlin), per-sample cutoff.
class Filter {
 public:
  enum class Mode { Low, High, Band };
  explicit Filter(Mode mode, double q = 0.7) : mode_(mode), damping_(1.0 / q) {}
  float process(float x, double cutoffHz);

 private:
  Mode mode_;
  double damping_;
  double low_ = 0, band_ = 0;
};

// Envelopes: value at time t (seconds).
float adsr(double t, double attack, double decay, double sustain, double release,
           double noteLength);
float expDecay(double t, double halfLife);

// In-place helpers.
void fadeIn(Samples& s, double seconds);
void fadeOut(Samples& s, double seconds);
void normalize(Samples& s, float peak);
void mixInto(Samples& dst, const Samples& src, int offset, float gain);

}  // namespace assetgen
