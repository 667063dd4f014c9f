#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/Sounds.h"
#include "content/Synth.h"
#include "engine/audio/Audio.h"

namespace {

struct Cue {
  const char* name;
  bool music;
  float minSeconds, maxSeconds;
};

// Every group the game plays. The countdown tick runs for the last nine seconds of a timed
// game, so its clip must cover them.
constexpr Cue kCues[] = {
    {"casual title loop", true, 4, 30}, {"bgm", true, 4, 30},
    {"casual menu loop", true, 4, 30},  {"gamestart", false, 0.3f, 3},
    {"pass_2", false, 0.3f, 3},         {"Bubble click", false, 0.02f, 0.3f},
    {"Bubble pop", false, 0.05f, 0.5f}, {"Bubble hit ground", false, 0.05f, 0.6f},
    {"Good audio", false, 0.3f, 2},     {"Clear audio", false, 0.5f, 3},
    {"fanfare win", false, 1, 4},       {"casual lose", false, 0.8f, 4},
    {"stageclear_1", false, 0.8f, 4},   {"tick_tock", false, 9, 12},
};

int Peak(const eng::SoundClip& c) {
  int peak = 0;
  for (int16_t s : c.samples) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

// The size of a jump in slope at sample i (i - 1 and i + 1 taken round a loop): a click is a
// jump far outside what the sound does anywhere else.
int Bend(const std::vector<int16_t>& s, size_t i) {
  const size_t n = s.size();
  return std::abs(int(s[(i + 1) % n]) - 2 * int(s[i]) + int(s[(i + n - 1) % n]));
}

TEST(Synth, EveryCueHasAnAudibleUnclippedClipOfSensibleLength) {
  for (const Cue& cue : kCues) {
    SCOPED_TRACE(cue.name);
    const std::vector<eng::SoundClip> clips = content::SynthesizeClips(cue.name);
    ASSERT_FALSE(clips.empty());
    for (const eng::SoundClip& c : clips) {
      EXPECT_EQ(c.sampleRate, content::kSynthRate);
      EXPECT_GE(c.seconds(), cue.minSeconds);
      EXPECT_LE(c.seconds(), cue.maxSeconds);
      const int peak = Peak(c);
      EXPECT_GE(peak, 32767 / 5) << "too quiet";
      EXPECT_LE(peak, 32767 * 95 / 100) << "no headroom: it will clip under other sounds";
      if (!cue.music) {
        // Effects start from silence and end in it: no click at either end.
        EXPECT_LE(std::abs(c.samples.front()), 100);
        EXPECT_LE(std::abs(c.samples.back()), 100);
      }
    }
  }
}

TEST(Synth, MusicLoopsWithoutAClick) {
  for (const Cue& cue : kCues) {
    if (!cue.music) continue;
    SCOPED_TRACE(cue.name);
    const std::vector<eng::SoundClip> clips = content::SynthesizeClips(cue.name);
    ASSERT_EQ(clips.size(), 1u);
    const std::vector<int16_t>& s = clips[0].samples;
    std::vector<int> bends;
    for (size_t i = 1; i + 1 < s.size(); ++i) bends.push_back(Bend(s, i));
    std::nth_element(bends.begin(), bends.begin() + bends.size() * 999 / 1000, bends.end());
    const int usual = bends[bends.size() * 999 / 1000];
    EXPECT_LE(Bend(s, 0), usual);
    EXPECT_LE(Bend(s, s.size() - 1), usual);
    // The check above means something only if the tune is sounding across the seam, not
    // hiding it in silence: the tenth of a second either side is audible.
    const size_t tenth = size_t(clips[0].sampleRate / 10);
    double energy = 0;
    for (size_t i = 0; i < tenth; ++i)
      energy += double(s[i]) * s[i] + double(s[s.size() - 1 - i]) * s[s.size() - 1 - i];
    EXPECT_GE(std::sqrt(energy / (2 * tenth)), 300);
  }
}

TEST(Synth, UnknownNamesGetNoClips) {
  EXPECT_TRUE(content::SynthesizeClips("Bubble").empty());
  EXPECT_TRUE(content::SynthesizeClips("").empty());
}

class Recorder : public eng::AudioDevice {
 public:
  struct Voice {
    size_t samples;
    float gain;
    bool loop;
  };
  uint32_t Play(const eng::SoundClip& clip, float gain, float, bool loop) override {
    voices.push_back({clip.samples.size(), gain, loop});
    return uint32_t(voices.size());
  }
  void Stop(uint32_t) override {}
  void SetGain(uint32_t, float) override {}
  bool IsPlaying(uint32_t) override { return true; }
  std::vector<Voice> voices;
};

TEST(Sounds, EveryGroupPlaysItsClipThroughItsBus) {
  eng::Audio audio;
  auto device = std::make_unique<Recorder>();
  Recorder* rec = device.get();
  audio.SetDevice(std::move(device));
  content::RegisterSounds(audio);
  audio.SetBusVolume("SFX", 0.5f);
  audio.SetBusVolume("Bgm", 0.25f);
  for (const Cue& cue : kCues) {
    SCOPED_TRACE(cue.name);
    ASSERT_TRUE(audio.HasGroup(cue.name));
    const size_t before = rec->voices.size();
    ASSERT_TRUE(audio.Play(cue.name));
    // "bgm" carries on the title tune that is already playing.
    if (std::string(cue.name) == "bgm") {
      EXPECT_EQ(rec->voices.size(), before);
      continue;
    }
    ASSERT_EQ(rec->voices.size(), before + 1);
    const Recorder::Voice& v = rec->voices.back();
    EXPECT_GT(v.samples, 0u);
    EXPECT_EQ(v.loop, cue.music);
    EXPECT_FLOAT_EQ(v.gain, cue.music ? 0.25f : 0.5f);
  }
}

}  // namespace
