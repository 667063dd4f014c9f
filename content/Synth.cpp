#include "content/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>

namespace content {

namespace {

constexpr float kRate = float(kSynthRate);
constexpr double kTwoPi = 6.283185307179586;

// Sine from a table with linear interpolation: clean to well below what 16-bit output shows,
// and several times cheaper than std::sin, which matters for seconds of music.
class SineTable {
 public:
  static constexpr int kBits = 12;
  SineTable() {
    for (int i = 0; i <= kSize; ++i) _t[i] = float(std::sin(kTwoPi * i / kSize));
  }
  float operator()(uint32_t phase) const {
    const uint32_t i = phase >> kShift;
    const float frac = float(phase & kMask) * (1.0f / float(kMask + 1));
    return _t[i] + (_t[i + 1] - _t[i]) * frac;
  }

 private:
  static constexpr int kSize = 1 << kBits;
  static constexpr int kShift = 32 - kBits;
  static constexpr uint32_t kMask = (1u << kShift) - 1;
  std::array<float, kSize + 1> _t{};
};

const SineTable& Sine() {
  static const SineTable table;
  return table;
}

uint32_t PhaseStep(double hz) {
  const double step = hz / kRate * 4294967296.0;
  return step <= 0 ? 0 : uint32_t(std::min(step, 2147483647.0));
}

float Midi(int note) { return 440.0f * std::exp2((note - 69) / 12.0f); }

long Samples(double seconds) { return std::lround(seconds * kRate); }

// A mono float track. A looping one folds whatever runs past its end back onto its start, so a
// note ringing over the loop point is heard at the start of the next pass: the loop is
// seamless by construction.
class Track {
 public:
  Track(double seconds, bool loop) : _s(size_t(std::max(1L, Samples(seconds)))), _loop(loop) {}
  long size() const { return long(_s.size()); }
  bool loop() const { return _loop; }
  std::vector<float>& samples() { return _s; }

  // Calls put(i, place) for every sample i of [0, n) from `start` on that lands in the track.
  // Notes are shorter than a loop, so it folds once; anything longer is cut.
  template <typename F>
  void Render(long start, long n, F&& put) {
    const long size = this->size();
    if (_loop) start %= size;
    long i = 0;
    for (long at = start; i < n && at < size; ++i, ++at) {
      if (at >= 0) put(i, _s[size_t(at)]);
    }
    if (!_loop) return;
    for (long at = 0; i < n && at < size; ++i, ++at) put(i, _s[size_t(at)]);
  }

  // Adds `amp` times a note rendered once per track: music repeats its notes many times, and
  // a copy costs a fraction of working a note out again. `render` draws the note at full level
  // from the start of a scratch track `seconds` long.
  template <typename F>
  void Note(uint64_t key, double at, double seconds, float amp, F&& render) {
    auto it = _notes.find(key);
    if (it == _notes.end()) {
      Track scratch(seconds, false);
      render(scratch);
      it = _notes.emplace(key, std::move(scratch._s)).first;
    }
    const std::vector<float>& note = it->second;
    const long size = this->size(), length = long(note.size());
    long start = std::max(0L, Samples(at));
    if (_loop) start %= size;
    const auto mix = [this, &note, amp](long to, long from, long count) {
      float* __restrict d = _s.data() + to;
      const float* __restrict n = note.data() + from;
      for (long i = 0; i < count; ++i) d[i] += amp * n[i];
    };
    const long first = std::clamp(size - start, 0L, length);
    mix(start, 0, first);
    if (_loop && first < length) mix(0, first, std::min(length - first, size));
  }

 private:
  std::vector<float> _s;
  bool _loop;
  std::map<uint64_t, std::vector<float>> _notes;
};

// Names a note by everything that shapes it.
uint64_t Key(const std::vector<float>& values) {
  uint64_t h = 1469598103934665603ull;
  for (float v : values) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  }
  return h;
}

// Deterministic noise, the same every run.
class Noise {
 public:
  float operator()() {
    _x ^= _x << 13;
    _x ^= _x >> 17;
    _x ^= _x << 5;
    return float(int32_t(_x)) * (1.0f / 2147483648.0f);
  }

 private:
  uint32_t _x = 0x9E3779B9u;
};

struct Partial {
  float ratio;  // of the note's frequency
  float amp;
  float decay;  // seconds to fall to 1/e
};

// Ramps a note's first `rise` samples up from zero and its last `fall` down to zero.
void Shape(std::vector<float>& s, long rise, long fall) {
  const long n = long(s.size());
  rise = std::clamp(rise, 1L, n);
  fall = std::clamp(fall, 1L, n);
  for (long i = 0; i < rise; ++i) s[size_t(i)] *= float(i) / float(rise);
  for (long i = 0; i < fall; ++i) s[size_t(n - 1 - i)] *= float(i) / float(fall);
}

// A struck or plucked tone: each partial dies away at its own rate after a short attack, and
// whatever still sounds at `maxLength` fades to exactly zero.
void Strike(Track& t, double at, float hz, float amp, std::initializer_list<Partial> partials,
            float attack = 0.002f, float maxLength = 2.5f) {
  std::vector<float> key = {1, hz, attack, maxLength};
  float slowest = 0;
  for (const Partial& p : partials) {
    slowest = std::max(slowest, p.decay);
    key.insert(key.end(), {p.ratio, p.amp, p.decay});
  }
  // Down to -60 dB, where a partial is gone.
  const double seconds = std::min(maxLength, slowest * 6.9f);
  t.Note(Key(key), at, seconds, amp, [&](Track& s) {
    std::vector<float>& out = s.samples();
    const SineTable& sine = Sine();
    for (const Partial& p : partials) {
      if (hz * p.ratio >= kRate * 0.45f) continue;  // would fold back as a false tone
      // A partial stops where it is 60 dB down: that step is far too small to hear.
      const long n = std::min(s.size(), Samples(p.decay * 6.9f));
      const uint32_t step = PhaseStep(hz * p.ratio);
      const float k = std::exp(-1.0f / (p.decay * kRate));
      uint32_t phase = 0;
      float env = p.amp;
      for (long i = 0; i < n; ++i) {
        out[size_t(i)] += env * sine(phase);
        phase += step;
        env *= k;
      }
    }
    Shape(out, Samples(attack), Samples(0.01));
  });
}

void Marimba(Track& t, double at, int note, float amp) {
  Strike(t, at, Midi(note), amp, {{1, 1, 0.42f}, {3.93f, 0.22f, 0.05f}, {9.2f, 0.05f, 0.015f}},
         0.0015f);
}

void MusicBox(Track& t, double at, int note, float amp) {
  Strike(t, at, Midi(note), amp, {{1, 1, 0.45f}, {2, 0.3f, 0.2f}, {3, 0.1f, 0.08f}}, 0.002f, 1.8f);
}

void Bell(Track& t, double at, int note, float amp, float decay = 0.5f) {
  Strike(t, at, Midi(note), amp,
         {{1, 1, decay}, {2.76f, 0.28f, decay * 0.4f}, {5.4f, 0.1f, decay * 0.16f}}, 0.001f);
}

void Pluck(Track& t, double at, int note, float amp) {
  Strike(t, at, Midi(note), amp, {{1, 1, 0.22f}, {2, 0.45f, 0.1f}, {3, 0.2f, 0.05f}}, 0.002f);
}

// A short bass note, let go after `length` seconds.
void Bass(Track& t, double at, int note, float amp, float length) {
  Strike(t, at, Midi(note), amp, {{1, 1, 0.5f}, {2, 0.3f, 0.2f}, {3, 0.08f, 0.1f}}, 0.006f, length);
}

float Smooth(float x) {  // 0..1 -> 0..1, flat at both ends
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// A held tone with a soft swell in and out, slowly beating, with an octave above.
void Pad(Track& t, double at, double length, int note, float amp, float swell = 0.25f) {
  const float hz = Midi(note);
  t.Note(Key({2, hz, float(length), swell}), at, length, amp, [&](Track& s) {
    std::vector<float>& out = s.samples();
    const SineTable& sine = Sine();
    // Two voices a few cents apart sound as one tone whose level beats slowly; made that way,
    // as one tone under a gentle swell worked out every 64 samples, it costs a single voice.
    const uint32_t step = PhaseStep(hz), octave = PhaseStep(hz * 2);
    const uint32_t beatStep = PhaseStep(hz * 0.0015f) * 64;
    uint32_t phase = 0, phase2 = 0x20000000u, beat = 0x40000000u;  // not in step at the start
    float level = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      if (i % 64 == 0) {
        level = std::abs(sine(beat)) * 0.5f + 0.5f;
        beat += beatStep;
      }
      out[i] = level * sine(phase) + 0.18f * sine(phase2);
      phase += step;
      phase2 += octave;
    }
    const long n = s.size();
    const long rise = std::min(n, Samples(swell)), fall = std::min(n, Samples(swell * 1.6f));
    for (long i = 0; i < rise; ++i) out[size_t(i)] *= Smooth(float(i) / float(rise));
    for (long i = 0; i < fall; ++i) out[size_t(n - 1 - i)] *= Smooth(float(i) / float(fall));
  });
}

// A brassy note: harmonics that grow brighter as it gets louder, and a little vibrato once it
// has settled.
void Brass(Track& t, double at, double length, int note, float amp) {
  const float hz = Midi(note);
  const long n = Samples(length);
  const long rise = Samples(0.035), fall = Samples(0.07);
  const int harmonics = std::min(8, int(kRate * 0.45f / hz));
  const SineTable& sine = Sine();
  std::array<uint32_t, 8> phase{};
  static constexpr float kInverse[8] = {1,        1 / 2.0f, 1 / 3.0f, 1 / 4.0f,
                                        1 / 5.0f, 1 / 6.0f, 1 / 7.0f, 1 / 8.0f};
  const uint32_t step = PhaseStep(hz);
  const float settle = std::exp(-1.0f / (0.1f * kRate));
  const uint32_t vibStep = PhaseStep(5.2);
  const long vibFrom = Samples(0.18);
  float accent = 0.15f;
  uint32_t vibPhase = 0;
  t.Render(Samples(at), n, [&](long i, float& out) {
    const float e =
        Smooth(float(i) / float(rise)) * (0.85f + accent) * Smooth(float(n - i) / float(fall));
    accent *= settle;
    float vib = 0;
    if (i > vibFrom) {
      vib = 0.004f * sine(vibPhase);
      vibPhase += vibStep;
    }
    const float bright = std::sqrt(std::sqrt(e)) * 0.92f;
    const uint32_t base = uint32_t(float(step) * (1 + vib));
    float w = e, sum = 0;
    for (int h = 0; h < harmonics; ++h) {
      sum += w * kInverse[h] * sine(phase[h]);
      phase[h] += base * uint32_t(h + 1);
      w *= bright;
    }
    out += amp * sum;
  });
}

// A rising (or falling) sine sweep with a fast decay: the body of pops, clicks and thuds.
void Chirp(Track& t, double at, float fromHz, float toHz, float glide, float amp, float decay,
           float attack = 0.002f) {
  const long n = Samples(decay * 6.9f);
  const long rise = std::max(1L, Samples(attack)), fall = std::min(n, Samples(0.006));
  const float k = std::exp(-1.0f / (decay * kRate));
  const float g = std::exp(-1.0f / (glide * kRate));
  const SineTable& sine = Sine();
  float hz = fromHz, env = amp;
  uint32_t phase = 0;
  t.Render(Samples(at), n, [&](long i, float& out) {
    float e = env;
    if (i < rise) e *= float(i) / float(rise);
    if (i >= n - fall) e *= float(n - i) / float(fall);
    out += e * sine(phase);
    phase += PhaseStep(hz);
    hz = toHz + (hz - toHz) * g;
    env *= k;
  });
}

// Noise through a resonant band-pass whose centre glides from `fromHz` to `toHz` (both well
// under 4 kHz, where this filter is stable), under a swell: whooshes and the grit of a thud.
void Swish(Track& t, double at, double length, float fromHz, float toHz, float amp, float q,
           Noise& noise, float attackShare = 0.5f) {
  const long n = Samples(length);
  const float peak = std::clamp(attackShare, 0.01f, 0.99f);
  const float glide = std::pow(toHz / fromHz, 1.0f / float(n));
  const float damp = 1.0f / q;
  float hz = fromHz, f = 0, low = 0, band = 0;
  t.Render(Samples(at), n, [&](long i, float& out) {
    if (i % 32 == 0) f = 2 * std::sin(float(kTwoPi * 0.5) * std::min(hz, 4000.0f) / kRate);
    hz *= glide;
    const float x = float(i) / float(n);
    low += f * band;
    const float high = noise() - low - damp * band;
    band += f * high;
    const float e = x < peak ? Smooth(x / peak) : Smooth((1 - x) / (1 - peak));
    out += amp * e * band;
  });
}

void Kick(Track& t, double at, float amp) { Chirp(t, at, 120, 48, 0.03f, amp, 0.09f, 0.003f); }

// A soft shaker: the top of white noise, quickly gone.
void Shaker(Track& t, double at, float amp, Noise& noise) {
  const long n = Samples(0.06), rise = Samples(0.004);
  const float k = std::exp(-1.0f / (0.012f * kRate));
  float env = amp, low = 0;
  t.Render(Samples(at), n, [&](long i, float& out) {
    const float x = noise();
    low += 0.35f * (x - low);
    const float e = i < rise ? env * float(i) / float(rise) : env;
    out += e * (x - low) * float(n - i) / float(n);
    env *= k;
  });
}

// Scales the loudest sample to `peak` of full scale and rounds to 16 bits. Non-looping clips
// end on an exact zero.
eng::SoundClip Finish(Track& t, float peak) {
  std::vector<float>& s = t.samples();
  float loudest = 0;
  for (float v : s) loudest = std::max(loudest, std::abs(v));
  const float scale = loudest > 0 ? peak * 32767.0f / loudest : 0.0f;
  if (!t.loop()) {
    const long fade = std::min(t.size(), Samples(0.004));
    for (long i = 0; i < fade; ++i) s[size_t(t.size() - 1 - i)] *= float(i) / float(fade);
  }
  eng::SoundClip clip;
  clip.sampleRate = kSynthRate;
  clip.samples.resize(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const float v = std::clamp(s[i] * scale, -32767.0f, 32767.0f);
    clip.samples[i] = int16_t(v < 0 ? v - 0.5f : v + 0.5f);
  }
  return clip;
}

// Levels: effects must sit on top of the music, and several pops overlap in a chain.
constexpr float kSfxPeak = 0.55f;
constexpr float kMusicPeak = 0.3f;

struct Note {
  float beat, beats;
  int note;
};

// ---- music ----

// Title music: a calm four bars in C, a music box over a pad and a soft bass, with an echo.
eng::SoundClip TitleLoop() {
  constexpr double kBeat = 0.6;  // 100 beats a minute
  Track t(16 * kBeat, true);
  static constexpr int kChords[4][3] = {{60, 64, 67}, {60, 64, 69}, {60, 65, 69}, {59, 62, 67}};
  static constexpr int kRoots[4] = {48, 45, 41, 43};
  for (int bar = 0; bar < 4; ++bar) {
    const double at = bar * 4 * kBeat;
    for (int note : kChords[bar]) Pad(t, at, 4 * kBeat + 0.3, note, 0.075f, 0.4f);
    const int r = kRoots[bar];
    Bass(t, at, r, 0.32f, 1.4f * kBeat);
    Bass(t, at + 2 * kBeat, r + 7, 0.24f, 0.9f * kBeat);
    Bass(t, at + 3.5 * kBeat, r, 0.2f, 0.45f * kBeat);
  }
  static constexpr Note kTune[] = {
      {0, 1, 76},  {1, .5, 79},   {1.5, .5, 76},  {2, 1, 74},    {3, 1, 72},
      {4, .5, 72}, {4.5, .5, 76}, {5, 1, 81},     {6, 1, 79},    {7, 1, 76},
      {8, 1, 77},  {9, .5, 81},   {9.5, .5, 79},  {10, 1, 77},   {11, 1, 72},
      {12, 1, 74}, {13, .5, 76},  {13.5, .5, 77}, {14, 1.5, 79},
  };
  for (const Note& n : kTune) {
    MusicBox(t, n.beat * kBeat, n.note, 0.3f);
    MusicBox(t, (n.beat + 0.75) * kBeat, n.note, 0.09f);  // a soft echo
  }
  return Finish(t, kMusicPeak);
}

// Play music: eight light bars in F, woody marimba over plucked chords and a bouncing bass,
// with a soft kick and shaker to keep the pulse.
eng::SoundClip PlayLoop() {
  constexpr double kBeat = 0.5;  // 120 beats a minute
  Track t(32 * kBeat, true);
  Noise noise;
  static constexpr int kChords[8][3] = {{65, 69, 72}, {60, 64, 67}, {62, 65, 69}, {58, 62, 65},
                                        {65, 69, 72}, {60, 64, 67}, {58, 62, 65}, {60, 64, 67}};
  static constexpr int kRoots[8] = {41, 48, 50, 46, 41, 48, 46, 48};
  static constexpr int kArp[8] = {0, 2, 1, 2, 0, 2, 1, 2};
  static constexpr Note kBassLine[] = {{0, .45f, 0}, {1, .45f, 0}, {1.5, .3f, 12},
                                       {2, .45f, 0}, {3, .45f, 7}, {3.5, .3f, 12}};
  for (int bar = 0; bar < 8; ++bar) {
    const double at = bar * 4 * kBeat;
    for (const Note& b : kBassLine) {
      Bass(t, at + b.beat * kBeat, kRoots[bar] + b.note, 0.3f, b.beats * float(kBeat));
    }
    for (int i = 1; i < 8; ++i) Pluck(t, at + i * 0.5 * kBeat, kChords[bar][kArp[i]], 0.1f);
    Kick(t, at, 0.32f);
    Kick(t, at + 2 * kBeat, 0.26f);
    for (int i = 0; i < 4; ++i) Shaker(t, at + (i + 0.5) * kBeat, 0.22f, noise);
  }
  static constexpr Note kTune[] = {
      {0, 1, 81},   {1, 1, 84},     {2, .5, 81},    {2.5, .5, 79}, {3, 1, 77},     {4, 1, 79},
      {5, 1, 76},   {6, 1, 72},     {8, .5, 77},    {8.5, .5, 79}, {9, 1, 81},     {10, 1, 86},
      {11, 1, 84},  {12, 1.5, 82},  {13.5, .5, 81}, {14, 2, 79},   {16, 1, 81},    {17, 1, 84},
      {18, .5, 81}, {18.5, .5, 79}, {19, 1, 77},    {20, 1, 79},   {21, .5, 76},   {21.5, .5, 77},
      {22, 1, 79},  {23, 1, 84},    {24, 1, 86},    {25, .5, 84},  {25.5, .5, 82}, {26, 1, 81},
      {27, 1, 79},  {28, 1, 76},    {29, 1, 79},    {30, 1, 84},
  };
  for (const Note& n : kTune) Marimba(t, n.beat * kBeat, n.note, 0.26f);
  return Finish(t, kMusicPeak);
}

// ---- effects ----

// A soft, short tap.
eng::SoundClip Click() {
  Track t(0.07, false);
  Chirp(t, 0, 1900, 1100, 0.012f, 1.0f, 0.01f, 0.0012f);
  Chirp(t, 0, 4200, 3000, 0.01f, 0.25f, 0.004f, 0.0008f);
  return Finish(t, kSfxPeak * 0.8f);
}

// A bubble: a quick upward glide that dies fast. A few variations so a chain is not a
// machine gun.
eng::SoundClip Pop(int variation) {
  Track t(0.16, false);
  const float base = 330.0f + 35.0f * float(variation);
  Chirp(t, 0, base, base * 2.7f, 0.022f + 0.004f * float(variation), 1.0f, 0.028f);
  Chirp(t, 0.004, base * 2.1f, base * 4.4f, 0.015f, 0.18f, 0.012f);
  return Finish(t, kSfxPeak);
}

// Blocks landing: a low, round thump with a little grit.
eng::SoundClip HitGround() {
  Track t(0.3, false);
  Noise noise;
  Chirp(t, 0, 170, 62, 0.035f, 1.0f, 0.05f, 0.003f);
  Swish(t, 0, 0.09, 500, 200, 0.35f, 1.5f, noise, 0.25f);
  // Quieter than the rest: every column that lands plays it, a frame apart.
  return Finish(t, kSfxPeak * 0.7f);
}

// The board flying in: a rising whoosh with a glint of notes on top.
eng::SoundClip Pass() {
  Track t(1.1, false);
  Noise noise;
  Swish(t, 0, 0.65, 350, 2600, 0.9f, 2.5f, noise, 0.6f);
  static constexpr int kGlint[] = {72, 74, 76, 79, 81, 84};
  for (int i = 0; i < 6; ++i) Bell(t, 0.22 + 0.05 * i, kGlint[i], 0.1f + 0.02f * i, 0.25f);
  return Finish(t, kSfxPeak * 0.85f);
}

// Off to play: a bright rising arpeggio landing on a chord.
eng::SoundClip GameStart() {
  Track t(1.3, false);
  static constexpr int kRun[] = {67, 72, 76, 79, 84};
  for (int i = 0; i < 5; ++i) Marimba(t, 0.07 * i, kRun[i], 0.5f);
  for (int note : {72, 76, 79}) Pad(t, 0.28, 0.9, note, 0.12f, 0.08f);
  Bell(t, 0.28, 88, 0.18f, 0.45f);
  return Finish(t, kSfxPeak);
}

// Praise for a big pop: a little three-note chime.
eng::SoundClip Good() {
  Track t(1.1, false);
  static constexpr int kChime[] = {84, 88, 91};
  for (int i = 0; i < 3; ++i) Bell(t, 0.08 * i, kChime[i], 0.45f, 0.32f);
  return Finish(t, kSfxPeak * 0.9f);
}

// A cleared board or a new record: a sparkling run up two octaves and a shimmer.
eng::SoundClip Clear() {
  Track t(1.6, false);
  static constexpr int kRun[] = {72, 76, 79, 84, 88, 91, 96};
  for (int i = 0; i < 7; ++i) Bell(t, 0.045 * i, kRun[i], 0.35f, 0.35f);
  for (int note : {84, 88, 91}) Pad(t, 0.3, 1.25, note, 0.06f, 0.15f);
  return Finish(t, kSfxPeak);
}

// The stage target met: a brass call and a held chord.
eng::SoundClip FanfareWin() {
  Track t(2.3, false);
  static constexpr Note kCall[] = {
      {0, .11f, 67}, {.13f, .11f, 67}, {.26f, .11f, 67}, {.39f, .36f, 72}, {.78f, .17f, 67}};
  for (const Note& n : kCall) Brass(t, n.beat, n.beats, n.note, 0.3f);
  for (int note : {72, 64, 67}) Brass(t, 0.98, 1.2, note, note == 72 ? 0.3f : 0.17f);
  Kick(t, 0.98, 0.4f);
  Bell(t, 1.0, 84, 0.14f, 0.5f);
  Bell(t, 1.08, 88, 0.1f, 0.5f);
  return Finish(t, kSfxPeak);
}

// Out of luck: a gentle fall in minor, settling on a low chord.
eng::SoundClip Lose() {
  Track t(2.0, false);
  static constexpr int kFall[] = {69, 65, 62, 57};
  for (int i = 0; i < 4; ++i) Marimba(t, 0.24 * i, kFall[i], 0.45f);
  for (int note : {50, 57, 62, 65}) Pad(t, 0.72, 1.2, note, 0.09f, 0.2f);
  return Finish(t, kSfxPeak * 0.85f);
}

// A stage done: a quick climb, a turn, and a ringing top note over a chord.
eng::SoundClip StageClear() {
  Track t(1.8, false);
  static constexpr Note kRun[] = {{0, 0, 72},    {.09f, 0, 76}, {.18f, 0, 79},
                                  {.27f, 0, 81}, {.36f, 0, 79}, {.5f, 0, 84}};
  for (const Note& n : kRun) Marimba(t, n.beat, n.note, 0.42f);
  Bell(t, 0.5, 96, 0.12f, 0.5f);
  for (int note : {72, 76, 79}) Pad(t, 0.5, 1.15, note, 0.09f, 0.06f);
  for (int note : {72, 76}) Brass(t, 0.5, 0.8, note, 0.09f);
  return Finish(t, kSfxPeak);
}

// The last seconds of a timed game: a tick on each second, a softer tock between. Ten seconds,
// so it covers the whole countdown and still ends by itself if nothing stops it.
eng::SoundClip TickTock() {
  Track t(10.0, false);
  for (int s = 0; s < 10; ++s) {
    Chirp(t, s, 2300, 2100, 0.01f, 1.0f, 0.006f, 0.0008f);
    Chirp(t, s, 3900, 3600, 0.01f, 0.3f, 0.003f, 0.0008f);
    Chirp(t, s + 0.5, 1500, 1350, 0.01f, 0.6f, 0.007f, 0.0008f);
  }
  return Finish(t, kSfxPeak * 0.7f);
}

}  // namespace

std::vector<eng::SoundClip> SynthesizeClips(std::string_view group) {
  std::vector<eng::SoundClip> clips;
  // The title's late "bgm" cue names the title tune, so the two sound as one.
  if (group == "casual title loop" || group == "bgm") clips.push_back(TitleLoop());
  if (group == "casual menu loop") clips.push_back(PlayLoop());
  if (group == "gamestart") clips.push_back(GameStart());
  if (group == "pass_2") clips.push_back(Pass());
  if (group == "Bubble click") clips.push_back(Click());
  if (group == "Bubble pop") {
    for (int v = 0; v < 3; ++v) clips.push_back(Pop(v));
  }
  if (group == "Bubble hit ground") clips.push_back(HitGround());
  if (group == "Good audio") clips.push_back(Good());
  if (group == "Clear audio") clips.push_back(Clear());
  if (group == "fanfare win") clips.push_back(FanfareWin());
  if (group == "casual lose") clips.push_back(Lose());
  if (group == "stageclear_1") clips.push_back(StageClear());
  if (group == "tick_tock") clips.push_back(TickTock());
  return clips;
}

}  // namespace content
