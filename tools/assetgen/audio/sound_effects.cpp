/*
 * Synthesises the game's sound effects and returns them as named sample buffers. Each effect sets
 * up its own oscillators, filters or seeded noise, describes the sound as a function of time, and
 * has it evaluated once per sample; thud, shout and plumberJump each serve two effects. The
 * results go through finish, which sets the level and softens the ends, except for the looping
 * whoosh. Since the effects share no state, one can be changed without altering another unless
 * both use the same helper.
 */
#include "audio/sound_effects.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace assetgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Renders `seconds` of sound from a per-sample function of time.
Samples render(double seconds, const std::function<float(double t)>& f) {
  // f is called strictly in order from time 0, once per sample, because the closures passed in
  // advance oscillators, filters and noise as they go. One such set must not serve two renders, or
  // the second would start where the first stopped.
  Samples s(static_cast<size_t>(samplesFor(seconds)));
  for (size_t i = 0; i < s.size(); ++i) s[i] = f(static_cast<double>(i) / kSampleRate);
  return s;
}

// Level comes before the fades, so a loudest sample that lies inside a fade ends below peak. The
// fades hide the step at a sound's start and end.
Samples finish(Samples s, float peak = 0.8f, double fadeInS = 0.002, double fadeOutS = 0.02) {
  normalize(s, peak);
  fadeIn(s, fadeInS);
  fadeOut(s, fadeOutS);
  return s;
}

// Exponential sweep from f0 to f1 over `length` seconds.
double sweep(double t, double f0, double f1, double length) {
  // Past length the clamp holds f1, so a sound may outlast its sweep. Both frequencies must be
  // above zero. The glide is even in musical pitch: halfway from 280 to 760 it stands at their
  // geometric mean, 461 Hz.
  const double u = std::clamp(t / length, 0.0, 1.0);
  return f0 * std::pow(f1 / f0, u);
}

Samples tvStatic() {
  Rng rng(0x57a71c);
  Filter band(Filter::Mode::Band, 0.6), high(Filter::Mode::High, 0.7);
  Oscillator hum(Oscillator::Shape::Saw);
  Samples s = render(1.0, [&](double t) {
    const float white = static_cast<float>(rng.uniform(-1, 1));
    // Broad hiss with crackles, a mains hum and the set's high whine.
    float v = band.process(white, 3000) * 1.2f + high.process(white, 6000) * 0.5f;
    // The chance applies per sample, so at 44100 Hz about 88 crackles fall in a second, each up to
    // three times the range of the noise.
    const float crackle = rng.chance(0.002) ? static_cast<float>(rng.uniform(-1, 1)) * 3 : 0.0f;
    v += crackle;
    v *= 0.75f + 0.25f * static_cast<float>(std::sin(kTwoPi * 50 * t));
    v += hum.next(100) * 0.06f + static_cast<float>(std::sin(kTwoPi * 15734 * t)) * 0.02f;
    return v;
  });
  return finish(s, 0.6f, 0.01, 0.08);
}

Samples falling() {
  Oscillator o(Oscillator::Shape::Sine);
  return finish(render(0.9,
                       [&](double t) {
                         const double f =
                             sweep(t, 1400, 260, 0.9) * (1 + 0.02 * std::sin(kTwoPi * 7 * t));
                         return o.next(f) * static_cast<float>(1.0 - t / 0.9 * 0.6);
                       }),
                0.6f, 0.005, 0.1);
}

Samples thud(double length, double bodyHz, uint64_t seed, double noiseAmount) {
  Rng rng(seed);
  Oscillator body(Oscillator::Shape::Sine);
  Filter lp(Filter::Mode::Low, 0.9);
  return render(length, [&](double t) {
    // For a body of 70 Hz the tone drops from 175 to 42 Hz in 0.15 s and then holds.
    const double f = sweep(t, bodyHz * 2.5, bodyHz * 0.6, 0.15);
    const float tone = body.next(f) * expDecay(t, 0.06);
    const float noise =
        lp.process(static_cast<float>(rng.uniform(-1, 1)), 900 + 3000 * std::exp(-t * 30)) *
        expDecay(t, 0.05) * static_cast<float>(noiseAmount);
    return std::tanh((tone + noise) * 1.6f);
  });
}

Samples hitBuilding() {
  return finish(thud(0.45, 70, 0xb0b, 1.4), 0.9f);
}

Samples crashing() {
  Rng rng(0xc7a54);
  Samples s = thud(1.0, 55, 0x1ce, 1.0);
  // Clattering debris: short metallic rings at random moments.
  Filter bands[3] = {Filter(Filter::Mode::Band, 12), Filter(Filter::Mode::Band, 14),
                     Filter(Filter::Mode::Band, 10)};
  const double freqs[3] = {1870, 2710, 3930};
  double nextHit = 0.05, hitTime = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Rings start 40 to 160 ms apart. Each is set off by a 4 ms noise burst; the narrow filters go
    // on sounding after it, which is why they must be run on every sample, with zero input too.
    // The starting hitTime of -1 keeps the burst off until the first hit at 50 ms.
    if (t >= nextHit) {
      hitTime = t;
      nextHit = t + rng.uniform(0.04, 0.16);
    }
    const float exc = (t - hitTime < 0.004) ? static_cast<float>(rng.uniform(-1, 1)) : 0.0f;
    float ring = 0;
    for (int b = 0; b < 3; ++b) ring += bands[b].process(exc, freqs[b] * (1 + 0.05 * b));
    const float noise = static_cast<float>(rng.uniform(-1, 1)) * expDecay(t, 0.12) * 0.4f;
    // The sound is 1 s long, so 1 - t comes down to zero just at its end; a longer one would turn
    // it negative.
    s[i] += (ring * 1.5f + noise) * static_cast<float>(1.0 - t);
  }
  return finish(s, 0.9f, 0.002, 0.15);
}

Samples jump() {
  Oscillator o(Oscillator::Shape::Square, 0.25);
  Oscillator sub(Oscillator::Shape::Triangle);
  return finish(render(0.2,
                       [&](double t) {
                         const double f = sweep(t, 280, 760, 0.16);
                         return (o.next(f) * 0.5f + sub.next(f * 0.5) * 0.5f) * expDecay(t, 0.07);
                       }),
                0.55f);
}

Samples openUmbrella() {
  Rng rng(0x0b1e11a);
  Filter bp(Filter::Mode::Band, 2.5);
  Oscillator pop(Oscillator::Shape::Sine);
  return finish(render(0.35,
                       [&](double t) {
                         const double centre = sweep(t, 350, 2600, 0.25);
                         const float whoosh =
                             bp.process(static_cast<float>(rng.uniform(-1, 1)), centre) *
                             static_cast<float>(std::sin(3.14159 * std::min(1.0, t / 0.3)));
                         // Subtracting 0.22 gives the pop its own clock, so its sweep and decay
                         // start afresh while the whoosh is dying away.
                         const float p = (t > 0.22) ? pop.next(sweep(t - 0.22, 900, 300, 0.08)) *
                                                          expDecay(t - 0.22, 0.03)
                                                    : 0.0f;
                         return whoosh * 2.0f + p * 0.6f;
                       }),
                0.6f);
}

Samples transform() {
  const double notes[] = {72, 76, 79, 84, 88, 91, 96};
  Samples s(static_cast<size_t>(samplesFor(0.8)), 0.0f);
  for (int i = 0; i < 7; ++i) {
    Oscillator o(Oscillator::Shape::Square, 0.3);
    Oscillator shimmer(Oscillator::Shape::Sine);
    const double start = i * 0.06;
    const double f = midiToHz(notes[i]);
    // Each note is rendered just long enough to end with the buffer: the last starts at 0.36 s and
    // gets 0.44 s.
    Samples n = render(0.8 - start, [&](double t) {
      const double vib = 1 + 0.01 * std::sin(kTwoPi * 9 * t);
      return (o.next(f * vib) * 0.4f + shimmer.next(f * 2.01) * 0.25f) * expDecay(t, 0.09);
    });
    mixInto(s, n, samplesFor(start), 0.5f);
  }
  return finish(s, 0.6f, 0.002, 0.1);
}

Samples takeCoin() {
  Oscillator o(Oscillator::Shape::Square, 0.25);
  return finish(render(0.34,
                       [&](double t) {
                         // One oscillator plays both notes, so its phase runs on through the
                         // change at 60 ms instead of restarting.
                         const double f = t < 0.06 ? midiToHz(83) : midiToHz(88);
                         const float env = t < 0.06 ? 1.0f : expDecay(t - 0.06, 0.08);
                         return o.next(f) * env;
                       }),
                0.45f);
}

Samples hitEnemy() {
  Rng rng(0x4e7);
  Oscillator o(Oscillator::Shape::Saw);
  Filter lp(Filter::Mode::Low, 1.2);
  return finish(
      render(0.4,
             [&](double t) {
               const double f = sweep(t, 620, 140, 0.35);
               const float trem = 0.6f + 0.4f * static_cast<float>(std::sin(kTwoPi * 28 * t));
               const float buzz = lp.process(o.next(f), 2200) * trem;
               const float crunch = static_cast<float>(rng.uniform(-1, 1)) * expDecay(t, 0.02);
               return (buzz + crunch * 0.6f) * static_cast<float>(1.0 - t / 0.4);
             }),
      0.7f);
}

Samples button() {
  Rng rng(0xb77);
  Oscillator o(Oscillator::Shape::Sine);
  return finish(
      render(0.06,
             [&](double t) {
               // The tick fills only the first 2 ms, so the fade-in is cut to 0.5 ms; the default
               // of 2 ms would swallow much of it.
               const float tick = t < 0.002 ? static_cast<float>(rng.uniform(-1, 1)) : 0.0f;
               return tick * 0.6f + o.next(sweep(t, 1500, 1100, 0.05)) * expDecay(t, 0.012);
             }),
      0.55f, 0.0005, 0.01);
}

Samples plumberJump(double f0, double f1, double length, bool doubleBlip) {
  Oscillator o(Oscillator::Shape::Square, 0.5);
  return finish(render(length,
                       [&](double t) {
                         double f = sweep(t, f0, f1, length * 0.8);
                         // The jump by a factor of 1.5 is a fifth. With 420 to 1300 Hz over 0.24 s
                         // it comes at 0.108 s and lifts the pitch from about 793 to 1190 Hz.
                         if (doubleBlip && t > length * 0.45) f *= 1.5;
                         return o.next(f) * (1.0f - static_cast<float>(t / length) * 0.7f);
                       }),
                0.4f);
}

// A short shouted vowel: a glottal pulse train through vowel formants.
Samples shout(double length, double pitch0, double pitch1, const double (&f1)[2],
              const double (&f2)[2], uint64_t seed, double whooshAmount) {
  Rng rng(seed);
  Oscillator glottis(Oscillator::Shape::Saw);
  Filter formant1(Filter::Mode::Band, 6), formant2(Filter::Mode::Band, 8),
      formant3(Filter::Mode::Band, 9), whoosh(Filter::Mode::Band, 1.5);
  return render(length, [&](double t) {
    const double u = std::clamp(t / length, 0.0, 1.0);
    const double pitch = pitch0 + (pitch1 - pitch0) * u;
    const float source = glottis.next(pitch * (1 + 0.015 * std::sin(kTwoPi * 6 * t))) +
                         static_cast<float>(rng.uniform(-0.3, 0.3));
    // u slides the first two formants from their first to their second value, changing the vowel
    // as the shout goes on; the third stays at 2600 Hz.
    const float voice = formant1.process(source, f1[0] + (f1[1] - f1[0]) * u) * 1.2f +
                        formant2.process(source, f2[0] + (f2[1] - f2[0]) * u) * 0.8f +
                        formant3.process(source, 2600) * 0.3f;
    const float env = adsr(t, 0.02, 0.08, 0.7, length * 0.4, length * 0.55);
    const float air =
        whoosh.process(static_cast<float>(rng.uniform(-1, 1)), sweep(t, 500, 3000, length)) *
        static_cast<float>(whooshAmount * std::sin(3.14159 * u));
    return std::tanh((voice * env + air) * 1.5f);
  });
}

Samples risingPunch() {
  const double f1[2] = {650, 850}, f2[2] = {1100, 1250};
  return finish(shout(0.55, 210, 260, f1, f2, 0x5e0, 1.2), 0.8f, 0.003, 0.08);
}

Samples spinKickShout() {
  const double f1[2] = {350, 800}, f2[2] = {2100, 1200};
  return finish(shout(0.45, 190, 230, f1, f2, 0x7a7, 0.6), 0.8f, 0.003, 0.08);
}

// Endless whoosh of a spin: exactly two turns long, and continuous where
// its end meets its start, so it can loop.
Samples spinWhoosh() {
  const int length = samplesFor(0.5);
  const int fade = samplesFor(0.05);
  Rng rng(0x3003);
  Filter bp(Filter::Mode::Band, 1.8);
  // The buffer holds two loops and a fade. The first loop's worth only lets the filter settle and
  // is dropped.
  Samples raw(static_cast<size_t>(2 * length + fade));
  for (size_t i = 0; i < raw.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Four turns a second make exactly two in 0.5 s, so loudness and brightness match at both ends
    // of the loop; another length must also hold whole turns.
    const double turn = 0.5 + 0.5 * std::sin(kTwoPi * 4 * t);
    raw[i] = bp.process(static_cast<float>(rng.uniform(-1, 1)), 500 + 2200 * turn) *
             static_cast<float>(0.35 + 0.65 * turn);
  }
  Samples s(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    const float a = raw[static_cast<size_t>(length + i)];
    if (i < fade) {
      const float w = static_cast<float>(i) / fade;
      // At i = 0 the output is purely raw[2 * length], the sample that follows the loop's last
      // one, raw[2 * length - 1], so the seam is continuous. The weight then moves over to
      // raw[length + i] until the fade is done.
      s[static_cast<size_t>(i)] = a * w + raw[static_cast<size_t>(2 * length + i)] * (1 - w);
    } else {
      s[static_cast<size_t>(i)] = a;
    }
  }
  // finish is not used, as its fades would put a gap at the seam.
  normalize(s, 0.6f);
  return s;
}

Samples screwSpin() {
  Rng rng(0x5c7e);
  Oscillator saw(Oscillator::Shape::Saw), ring(Oscillator::Shape::Sine);
  Filter hp(Filter::Mode::High, 0.7), lp(Filter::Mode::Low, 2);
  return finish(
      render(0.85,
             [&](double t) {
               const double f = sweep(t, 110, 220, 0.85);
               const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(kTwoPi * 14 * t));
               // Multiplying the two waves yields sum and difference frequencies: at the start the
               // fundamentals of 110 and 385 Hz give 275 and 495, which makes the buzz metallic.
               const float buzz = lp.process(saw.next(f) * ring.next(f * 3.5), 3500) * pulse;
               const float sparkle =
                   hp.process(static_cast<float>(rng.uniform(-1, 1)), 7000) * 0.3f * pulse;
               return buzz + sparkle;
             }),
      0.6f, 0.01, 0.12);
}

Samples dash() {
  Rng rng(0xda5);
  Oscillator rev(Oscillator::Shape::Square, 0.35);
  Filter bp(Filter::Mode::Band, 1.2);
  return finish(
      render(0.55,
             [&](double t) {
               float v = 0;
               if (t < 0.25) {
                 const float trem = 0.5f + 0.5f * static_cast<float>(std::sin(kTwoPi * 30 * t));
                 v += rev.next(sweep(t, 200, 900, 0.25)) * trem * 0.5f;
               }
               if (t > 0.2) {
                 // The noise has its own clock from 0.2 s, overlapping the end of the revving by
                 // 50 ms.
                 const double u = t - 0.2;
                 v += bp.process(static_cast<float>(rng.uniform(-1, 1)), sweep(u, 3500, 600, 0.3)) *
                      2.0f * expDecay(u, 0.12);
               }
               return v;
             }),
      0.6f);
}

Samples spinJump() {
  Rng rng(0x50);
  Oscillator o(Oscillator::Shape::Sine), o2(Oscillator::Shape::Triangle);
  Filter bp(Filter::Mode::Band, 2);
  return finish(
      render(0.28,
             [&](double t) {
               // Pitch is held at 1700 Hz after 0.18 s while tone and air die away.
               const double f = sweep(t, 480, 1700, 0.18);
               const float tone = (o.next(f) * 0.6f + o2.next(f * 2) * 0.2f) * expDecay(t, 0.08);
               const float air = bp.process(static_cast<float>(rng.uniform(-1, 1)), 2500) *
                                 expDecay(t, 0.1) * 0.8f;
               return tone + air;
             }),
      0.55f);
}

}  // namespace

std::vector<std::pair<std::string, Samples>> soundEffects() {
  // Each entry is built from scratch, so the order here decides only the order of the returned
  // list.
  std::vector<std::pair<std::string, Samples>> out;
  out.emplace_back("tvlayer.wav", tvStatic());
  out.emplace_back("falling.wav", falling());
  out.emplace_back("hitBuilding.wav", hitBuilding());
  out.emplace_back("jump.wav", jump());
  out.emplace_back("crashing.wav", crashing());
  out.emplace_back("openUmbrella.wav", openUmbrella());
  out.emplace_back("transform.wav", transform());
  out.emplace_back("take_coin.wav", takeCoin());
  out.emplace_back("hitEnemy.wav", hitEnemy());
  out.emplace_back("sfx_button.wav", button());
  out.emplace_back("sfx_mario_jump1.wav", plumberJump(260, 900, 0.22, false));
  out.emplace_back("sfx_mario_jump2.wav", plumberJump(420, 1300, 0.24, true));
  out.emplace_back("sfx_ryu_shoryuken.wav", risingPunch());
  out.emplace_back("sfx_ryu_tatsumaki.wav", spinKickShout());
  out.emplace_back("sfx_ryu_tatsumaki_woosh.wav", spinWhoosh());
  out.emplace_back("sfx_samus_screw.wav", screwSpin());
  out.emplace_back("sfx_sonic_attack.wav", dash());
  out.emplace_back("sfx_sonic_jump.wav", spinJump());
  return out;
}

}  // namespace assetgen
