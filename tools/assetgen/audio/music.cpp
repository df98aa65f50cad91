/*
 * Composes two looping tracks in code and renders them to stereo samples. Each track function
 * expands chords and phrases into lists of notes, with times in sixteenths. playNotes turns each
 * note into a fresh instrument function, which LoopMix samples and adds into one circular buffer;
 * drums go into the mix directly. Because voices are summed, their order is free, but finish moves
 * the buffers out of the mixer and so must come last. The noise instruments take fixed seeds.
 */
#include "audio/music.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace assetgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A looping stereo mix buffer; writes past the end wrap to the start.
class LoopMix {
 public:
  explicit LoopMix(int length) : l_(static_cast<size_t>(length)), r_(static_cast<size_t>(length)) {}
  int length() const { return static_cast<int>(l_.size()); }
  void add(long i, float v, float pan) {
    // The second modulo step brings negative positions into range too: with a length of 100, -3
    // becomes 97 and 105 becomes 5.
    const size_t k = static_cast<size_t>(((i % length()) + length()) % length());
    // Equal-power panning, -1 left to +1 right.
    const float angle = (pan + 1.0f) * 0.785398f;
    // 0.785398 is a quarter of pi: a centred voice gets about 0.707 on both sides, and pan -1
    // gives 1 on the left and 0 on the right.
    l_[k] += v * std::cos(angle);
    r_[k] += v * std::sin(angle);
  }
  // Renders a voice of `seconds` starting at sample `start`.
  void voice(long start, double seconds, float gain, float pan,
             const std::function<float(double t)>& f) {
    // f is called once per sample in rising time, as the instruments keep phases and filter states
    // between calls.
    const long n = samplesFor(seconds);
    for (long i = 0; i < n; ++i)
      add(start + i, f(static_cast<double>(i) / kSampleRate) * gain, pan);
  }
  StereoTrack finish(float peak) {
    StereoTrack t{std::move(l_), std::move(r_)};
    float m = 0;
    for (size_t i = 0; i < t.left.size(); ++i) {
      // tanh rounds off peaks where many voices coincide; the scaling after it uses one factor for
      // both sides to keep the balance.
      t.left[i] = std::tanh(t.left[i]);
      t.right[i] = std::tanh(t.right[i]);
      m = std::max({m, std::fabs(t.left[i]), std::fabs(t.right[i])});
    }
    const float k = m > 0 ? peak / m : 1.0f;
    for (size_t i = 0; i < t.left.size(); ++i) {
      t.left[i] *= k;
      t.right[i] *= k;
    }
    // Ease the loop point: a few milliseconds to silence at both ends.
    for (Samples* s : {&t.left, &t.right}) {
      fadeIn(*s, 0.004);
      fadeOut(*s, 0.012);
    }
    return t;
  }

 private:
  Samples l_, r_;
};

struct Note {
  double step;    // start, in sixteenth notes from the start of the loop
  double length;  // in sixteenths
  int midi;
};

// ---- instruments (functions of time since the note started) ----

std::function<float(double)> kick() {
  // The pitch drops from 155 Hz towards 45, reaching about 85 after 36 ms. Because it moves, the
  // phase is accumulated in cycles; computing the sine from f times t would bend the pitch
  // wrongly. The offset of 0.6 in the first 3 ms is the click of the attack.
  return [phase = 0.0](double t) mutable {
    const double f = 45 + 110 * std::exp(-t * 28);
    phase += f / kSampleRate;
    const float click = t < 0.003 ? 0.6f : 0.0f;
    return static_cast<float>(std::sin(kTwoPi * phase)) * expDecay(t, 0.07) + click;
  };
}

std::function<float(double)> snare(uint64_t seed) {
  return [rng = Rng(seed), hp = Filter(Filter::Mode::High, 0.8)](double t) mutable {
    const float noise =
        hp.process(static_cast<float>(rng.uniform(-1, 1)), 1200) * expDecay(t, 0.05);
    const float tone = static_cast<float>(std::sin(kTwoPi * 185 * t)) * expDecay(t, 0.03);
    return noise * 0.9f + tone * 0.5f;
  };
}

std::function<float(double)> hat(uint64_t seed, double decay) {
  return [rng = Rng(seed), hp = Filter(Filter::Mode::High, 0.9), decay](double t) mutable {
    return hp.process(static_cast<float>(rng.uniform(-1, 1)), 8000) * expDecay(t, decay);
  };
}

std::function<float(double)> bass(double hz, double length) {
  return [o = Oscillator(Oscillator::Shape::Saw), lp = Filter(Filter::Mode::Low, 1.4), hz,
          length](double t) mutable {
    // The filter opens at 1700 Hz and closes towards 300, so each note starts bright and turns
    // dull.
    const double cutoff = 300 + 1400 * std::exp(-t * 12);
    return lp.process(o.next(hz), cutoff) * adsr(t, 0.004, 0.08, 0.7, 0.03, length);
  };
}

std::function<float(double)> lead(double hz, double length) {
  return [o = Oscillator(Oscillator::Shape::Square, 0.25),
          o2 = Oscillator(Oscillator::Shape::Square, 0.5), lp = Filter(Filter::Mode::Low, 0.8), hz,
          length](double t) mutable {
    // Vibrato depth grows over the first quarter second, so short notes stay nearly steady and
    // held ones sway by up to 0.6 percent. The second oscillator is 0.3 percent sharp, which makes
    // the fundamentals beat: at 440 Hz about 1.3 times a second.
    const double vib = 1 + 0.006 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t * 4);
    const float v = o.next(hz * vib) * 0.7f + o2.next(hz * 1.003 * vib) * 0.3f;
    return lp.process(v, 4200) * adsr(t, 0.01, 0.12, 0.6, 0.06, length);
  };
}

std::function<float(double)> pluck(double hz, double length) {
  return [o = Oscillator(Oscillator::Shape::Triangle), o2 = Oscillator(Oscillator::Shape::Sine), hz,
          length](double t) mutable {
    return (o.next(hz) * 0.6f + o2.next(hz * 2) * 0.3f) * expDecay(t, 0.08) *
           adsr(t, 0.002, 0.0, 1.0, 0.02, length);
  };
}

std::function<float(double)> pad(double hz, double length) {
  return [a = Oscillator(Oscillator::Shape::Saw), b = Oscillator(Oscillator::Shape::Saw),
          c = Oscillator(Oscillator::Shape::Triangle), lp = Filter(Filter::Mode::Low, 0.7), hz,
          length](double t) mutable {
    const float v = a.next(hz * 0.997) * 0.4f + b.next(hz * 1.004) * 0.4f + c.next(hz * 0.5) * 0.4f;
    // The cutoff sways between 800 and 1400 Hz about every 3.3 seconds, and the slow attack lets
    // chords swell in.
    return lp.process(v, 1100 + 300 * std::sin(kTwoPi * 0.3 * t)) *
           adsr(t, 0.35, 0.3, 0.8, 0.6, length);
  };
}

// Electric-piano-like tone: a sine with a decaying FM bell.
std::function<float(double)> keys(double hz, double length) {
  return [hz, length, mp = 0.0, cp = 0.0](double t) mutable {
    mp += hz * 2 / kSampleRate;
    // The index sets how strong the overtones are; it falls from 1.8 to about 0.66 in 0.2 s,
    // leaving nearly a plain sine as the note ages.
    const double index = 1.8 * std::exp(-t * 5);
    cp += hz / kSampleRate;
    const double v = std::sin(kTwoPi * cp + index * std::sin(kTwoPi * mp));
    return static_cast<float>(v) * expDecay(t, 0.6) * adsr(t, 0.005, 0.0, 1.0, 0.25, length);
  };
}

// inst is a factory, called once per note, so no phase or filter state carries over from the note
// before. tail extends the voice past the written length so its release can ring out; it should be
// no shorter than the release the instrument passes to adsr, or the sound is cut off. At 150 BPM a
// bass note of 2 sixteenths lasts 0.2 s and is rendered for 0.25 s.
void playNotes(LoopMix& mix, const std::vector<Note>& notes, double sixteenth, float gain,
               float pan,
               const std::function<std::function<float(double)>(double hz, double len)>& inst,
               double tail) {
  for (const Note& n : notes) {
    const double len = n.length * sixteenth;
    mix.voice(samplesFor(n.step * sixteenth), len + tail, gain, pan, inst(midiToHz(n.midi), len));
  }
}

// Chord tones (MIDI) of the progression, one chord per bar.
struct Chord {
  int root;                // bass note
  std::vector<int> tones;  // for pads and arpeggios
};

}  // namespace

StereoTrack runMusic() {
  const double bpm = 150;
  // A sixteenth is 0.1 s here, so a bar lasts 1.6 s and the loop 96 s.
  const double sixteenth = 60.0 / bpm / 4;
  // Sixty bars in sections: an intro, the main tune (A) with its bridge, a
  // second tune over other chords with a half-time beat (B), a build, the
  // main tune again, and a thinning outro that leads back into the intro.
  const int bars = 60;
  LoopMix mix(samplesFor(bars * 16 * sixteenth));
  enum class Section { Intro, A, Bridge, B, Build, Outro };
  auto sectionAt = [](int bar) {
    // The limits are tested in rising order and the first match wins. Each one is a multiple of
    // four, so every section starts on the first chord of its four-chord list in chordAt; keep
    // that when moving a boundary.
    if (bar < 4) return Section::Intro;
    if (bar < 12) return Section::A;
    if (bar < 16) return Section::Bridge;
    if (bar < 20) return Section::A;
    if (bar < 36) return Section::B;
    if (bar < 40) return Section::Build;
    if (bar < 48) return Section::A;
    if (bar < 52) return Section::Bridge;
    if (bar < 56) return Section::A;
    return Section::Outro;
  };
  // A minor: Am F C G, with a lift to Dm E in the bridge and the build; the
  // second tune walks Dm Bb F C.
  const std::vector<Chord> cycle = {
      {45, {69, 72, 76}}, {41, {65, 69, 72}}, {48, {67, 72, 76}}, {43, {67, 71, 74}}};
  const std::vector<Chord> bridge = {
      {50, {65, 69, 74}}, {52, {64, 68, 71}}, {45, {64, 69, 72}}, {52, {64, 68, 71}}};
  const std::vector<Chord> second = {
      {50, {65, 69, 74}}, {46, {65, 70, 74}}, {41, {65, 69, 72}}, {48, {67, 72, 76}}};
  auto chordAt = [&](int bar) -> const Chord& {
    const size_t i = static_cast<size_t>(bar % 4);
    switch (sectionAt(bar)) {
      case Section::Bridge:
      case Section::Build:
        return bridge[i];
      case Section::B:
        return second[i];
      default:
        return cycle[i];
    }
  };

  std::vector<Note> bassNotes, arpNotes, padNotes, leadNotes;
  for (int bar = 0; bar < bars; ++bar) {
    const Chord& c = chordAt(bar);
    const Section section = sectionAt(bar);
    const double b = bar * 16.0;
    // Semitones above the root for eight eighth notes: 12 is the octave, 7 the fifth. Over root 45
    // this plays 45 45 57 45 45 57 45 52; the length of 1.6 out of 2 leaves a short gap between
    // notes.
    const int pattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
    if (section == Section::B) {
      // Long notes under the half-time beat.
      bassNotes.push_back({b, 6, c.root});
      bassNotes.push_back({b + 6, 2, c.root + 12});
      bassNotes.push_back({b + 8, 6, c.root});
      bassNotes.push_back({b + 14, 2, c.root + 7});
    } else {
      for (int i = 0; i < 8; ++i) bassNotes.push_back({b + i * 2, 1.6, c.root + pattern[i]});
    }
    // The outro drops the arpeggio in its last two bars, 58 and 59, so it joins up with the intro,
    // which has none.
    const bool arpeggio = section != Section::Intro && !(section == Section::Outro && bar >= 58);
    for (int i = 0; arpeggio && i < 16; ++i) {
      const int octave = section == Section::B ? 12 : ((i / 4) % 2 ? 12 : 0);
      // Every fourth step takes the middle tone instead of i % 3, which breaks up the pattern of
      // threes: the indices run 0 1 2 1, 1 2 0 1, 2 0 1 1, 0 1 2 1. Chords need at least three
      // tones here.
      const int tone = c.tones[static_cast<size_t>((i % 4 == 3) ? 1 : i % 3)] + octave;
      arpNotes.push_back({b + i, 0.9, tone});
    }
    for (int t : c.tones) padNotes.push_back({b, 16, t - 12});
  }
  // The main tune: a four-bar phrase and its answer, and the bridge's line.
  const std::vector<Note> phraseA = {
      {0, 2, 76},  {2, 1, 74},  {3, 3, 76},  {6, 2, 72},  {8, 2, 69},  {10, 2, 72}, {12, 4, 74},
      {16, 2, 72}, {18, 2, 74}, {20, 2, 76}, {22, 2, 77}, {24, 4, 76}, {28, 4, 72}, {32, 2, 79},
      {34, 2, 76}, {36, 2, 72}, {38, 2, 76}, {40, 4, 79}, {44, 2, 81}, {46, 2, 79}, {48, 3, 77},
      {51, 1, 76}, {52, 2, 74}, {54, 2, 71}, {56, 6, 74}, {62, 2, 71}};
  const std::vector<Note> phraseB = {
      {0, 2, 81},  {2, 2, 79},  {4, 2, 76},  {6, 2, 79},  {8, 4, 81},  {12, 2, 84},
      {14, 2, 81}, {16, 2, 77}, {18, 2, 76}, {20, 2, 74}, {22, 2, 72}, {24, 6, 77},
      {30, 2, 76}, {32, 2, 76}, {34, 2, 79}, {36, 2, 84}, {38, 2, 83}, {40, 4, 79},
      {44, 4, 76}, {48, 2, 74}, {50, 2, 76}, {52, 2, 79}, {54, 2, 74}, {56, 8, 76}};
  const std::vector<Note> bridgeTune = {
      {0, 4, 77},  {4, 4, 81},  {8, 6, 86},  {14, 2, 84}, {16, 4, 83}, {20, 4, 80}, {24, 8, 76},
      {32, 4, 76}, {36, 4, 81}, {40, 4, 84}, {44, 4, 81}, {48, 4, 80}, {52, 4, 83}, {56, 8, 88}};
  // The second tune, broader, and its answer.
  const std::vector<Note> phraseC = {
      {0, 4, 74},  {4, 2, 77},  {6, 2, 76},  {8, 4, 74},  {12, 4, 69}, {16, 4, 70}, {20, 2, 74},
      {22, 2, 77}, {24, 6, 74}, {30, 2, 72}, {32, 4, 72}, {36, 2, 77}, {38, 2, 81}, {40, 4, 79},
      {44, 4, 77}, {48, 2, 76}, {50, 2, 74}, {52, 4, 72}, {56, 8, 79}};
  const std::vector<Note> phraseD = {
      {0, 2, 81},  {2, 2, 79},  {4, 4, 77},  {8, 4, 74},  {12, 4, 77}, {16, 6, 74},
      {22, 2, 72}, {24, 4, 70}, {28, 4, 74}, {32, 2, 72}, {34, 2, 74}, {36, 2, 77},
      {38, 2, 81}, {40, 8, 84}, {48, 4, 83}, {52, 4, 79}, {56, 8, 76}};
  // Steps in a phrase count from its own start, and each phrase fills 64 sixteenths, or four bars.
  // Placed at bar 16, a note at step 62 lands on step 318.
  auto place = [&](const std::vector<Note>& phrase, int bar) {
    for (Note n : phrase) {
      n.step += bar * 16;
      leadNotes.push_back(n);
    }
  };
  // No tune is placed over the intro, the build (bars 36 to 39) or the outro (56 to 59); bass and
  // pads carry on there without it.
  place(phraseA, 4);
  place(phraseB, 8);
  place(bridgeTune, 12);
  place(phraseA, 16);
  place(phraseC, 20);
  place(phraseD, 24);
  place(phraseC, 28);
  place(phraseD, 32);
  place(phraseA, 40);
  place(phraseB, 44);
  place(bridgeTune, 48);
  place(phraseB, 52);

  // Arpeggio and pads are panned to opposite sides, with the bass in the centre. Gains are
  // relative: finish squashes and rescales the sum, so raising one part tends to lower the others
  // in the result.
  playNotes(mix, bassNotes, sixteenth, 0.32f, 0.0f, bass, 0.05);
  playNotes(mix, arpNotes, sixteenth, 0.10f, -0.45f, pluck, 0.2);
  playNotes(mix, padNotes, sixteenth, 0.06f, 0.25f, pad, 0.6);
  playNotes(mix, leadNotes, sixteenth, 0.16f, 0.1f, lead, 0.15);
  // Drums: four on the floor with a backbeat and offbeat hats; half time in
  // the second tune; a snare roll into the return; only kick and hats in
  // the intro and the last bars of the outro.
  for (int bar = 0; bar < bars; ++bar) {
    const double b = bar * 16.0;
    const Section section = sectionAt(bar);
    const bool sparse = section == Section::Intro || (section == Section::Outro && bar >= 58);
    for (int beat = 0; beat < 4; ++beat) {
      const double at = b + beat * 4;
      const bool halfTime = section == Section::B;
      // At half time the kick falls on beats 0 and 2 and the snare on beat 2; otherwise the kick
      // takes all four beats and the snare beats 1 and 3.
      if (!halfTime || beat % 2 == 0)
        mix.voice(samplesFor(at * sixteenth), 0.35, 0.55f, 0.0f, kick());
      const bool backbeat = halfTime ? beat == 2 : beat % 2 == 1;
      if (backbeat && !sparse && bar >= 2)
        mix.voice(samplesFor(at * sixteenth), 0.25, 0.30f, 0.05f,
                  snare(0x5ae + static_cast<uint64_t>(bar * 4 + beat)));
      mix.voice(samplesFor((at + 2) * sixteenth), 0.12, 0.10f, 0.35f,
                hat(0x4a7 + static_cast<uint64_t>(bar * 8 + beat), 0.03));
    }
    if (!sparse)
      for (int i = 1; i < 16; i += 2)
        mix.voice(samplesFor((b + i) * sixteenth), 0.05, 0.05f, 0.4f,
                  hat(0x9f1 + static_cast<uint64_t>(bar * 16 + i), 0.012));
    // Bar 39 is the last of the build. Eight hits fill its second half, their gain rising from
    // 0.12 to 0.26.
    if (bar == 39)  // the roll into the return of the main tune
      for (int i = 8; i < 16; ++i)
        mix.voice(samplesFor((b + i) * sixteenth), 0.15, 0.12f + 0.02f * (i - 8), -0.05f,
                  snare(0x7011 + static_cast<uint64_t>(i)));
  }
  return mix.finish(0.89f);
}

StereoTrack menuMusic() {
  const double bpm = 90;
  const double sixteenth = 60.0 / bpm / 4;
  // Thirty-six bars: the calm first tune (A), a second tune over minor
  // chords (B), and the first tune again, its arpeggio thinning out into
  // the bare opening bars.
  const int bars = 36;
  LoopMix mix(samplesFor(bars * 16 * sixteenth));
  // Bars 16 to 27, twelve in all; starting on a multiple of four makes bar % 4 begin at the first
  // chord.
  auto inB = [](int bar) { return bar >= 16 && bar < 28; };
  // F major: Fmaj7 Dm7 Bbmaj7 C; the second tune: Gm7 C7 Am7 Dm7.
  const std::vector<Chord> cycle = {{41, {57, 60, 64, 65}},
                                    {38, {57, 60, 62, 65}},
                                    {46, {57, 58, 62, 65}},
                                    {48, {55, 60, 64, 67}}};
  const std::vector<Chord> second = {{43, {55, 58, 62, 65}},
                                     {48, {55, 58, 60, 64}},
                                     {45, {57, 60, 64, 67}},
                                     {38, {57, 60, 62, 65}}};
  std::vector<Note> bassNotes, padNotes, keyNotes, arpNotes, bellNotes;
  for (int bar = 0; bar < bars; ++bar) {
    // Every chord in both lists has four tones, as the key and arpeggio indices up to 3 require.
    const Chord& c = (inB(bar) ? second : cycle)[static_cast<size_t>(bar % 4)];
    const double b = bar * 16.0;
    bassNotes.push_back({b, 6, c.root});
    bassNotes.push_back({b + 6, 2, c.root + 7});
    bassNotes.push_back({b + 8, 8, c.root});
    for (int t : c.tones) padNotes.push_back({b, 16, t});
    // Keys on beats 1 and 3 (and on every beat in the second tune), the
    // arpeggio drifting above.
    keyNotes.push_back({b, 7, c.tones[0] + 12});
    keyNotes.push_back({b, 7, c.tones[2] + 12});
    keyNotes.push_back({b + 8, 7, c.tones[1] + 12});
    keyNotes.push_back({b + 8, 7, c.tones[3] + 12});
    if (inB(bar)) {
      keyNotes.push_back({b + 4, 3, c.tones[1] + 12});
      keyNotes.push_back({b + 12, 3, c.tones[2] + 12});
    }
    // (i * 3) % 4 runs 0 3 2 1, so the figure jumps to the top tone and steps down, twice a bar.
    // Leaving out the first two and last two bars keeps it away from the loop point.
    if (bar >= 2 && bar < 34)
      for (int i = 0; i < 8; ++i)
        arpNotes.push_back({b + i * 2, 1.8, c.tones[static_cast<size_t>((i * 3) % 4)] + 24});
  }
  const std::vector<Note> melody = {{0, 6, 81},  {6, 2, 79},  {8, 8, 77},  {16, 4, 76},
                                    {20, 4, 77}, {24, 8, 74}, {32, 6, 74}, {38, 2, 76},
                                    {40, 8, 77}, {48, 4, 79}, {52, 4, 76}, {56, 8, 72}};
  const std::vector<Note> melodyB = {{0, 6, 82},  {6, 2, 81},  {8, 8, 79},  {16, 4, 76},
                                     {20, 4, 79}, {24, 8, 84}, {32, 6, 84}, {38, 2, 81},
                                     {40, 8, 79}, {48, 4, 77}, {52, 4, 76}, {56, 8, 74}};
  const std::vector<Note> melodyB2 = {{0, 4, 79},  {4, 4, 82},  {8, 8, 86},  {16, 6, 84},
                                      {22, 2, 82}, {24, 8, 79}, {32, 4, 81}, {36, 4, 84},
                                      {40, 8, 88}, {48, 6, 86}, {54, 2, 84}, {56, 8, 81}};
  auto place = [&](const std::vector<Note>& phrase, int bar) {
    for (Note n : phrase) {
      n.step += bar * 16;
      bellNotes.push_back(n);
    }
  };
  // Bars 0 to 3, 12 to 15 and 32 to 35 are left without a bell tune.
  place(melody, 4);
  place(melody, 8);
  place(melodyB, 16);
  place(melodyB2, 20);
  place(melodyB, 24);
  place(melody, 28);
  playNotes(mix, bassNotes, sixteenth, 0.28f, 0.0f, bass, 0.1);
  playNotes(mix, padNotes, sixteenth, 0.07f, 0.0f, pad, 0.8);
  playNotes(mix, keyNotes, sixteenth, 0.16f, -0.2f, keys, 0.4);
  playNotes(mix, arpNotes, sixteenth, 0.06f, 0.5f, pluck, 0.3);
  // The tune uses the same instrument as the chords, set apart by pan, gain and a longer tail.
  playNotes(mix, bellNotes, sixteenth, 0.14f, 0.15f, keys, 0.6);
  for (int bar = 0; bar < bars; ++bar) {
    const double b = bar * 16.0;
    mix.voice(samplesFor(b * sixteenth), 0.35, 0.35f, 0.0f, kick());
    mix.voice(samplesFor((b + 8) * sixteenth), 0.35, 0.25f, 0.0f, kick());
    if (inB(bar)) mix.voice(samplesFor((b + 12) * sixteenth), 0.35, 0.18f, 0.0f, kick());
    for (int i = 2; i < 16; i += 4)
      mix.voice(samplesFor((b + i) * sixteenth), 0.08, 0.05f, 0.3f,
                hat(0x77 + static_cast<uint64_t>(bar * 4 + i), 0.025));
  }
  return mix.finish(0.85f);
}

}  // namespace assetgen
