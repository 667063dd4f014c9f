/*
 * Checks the mixer's gain arithmetic, its bookkeeping of voices, its one-tune rule for music and
 * its stored settings, all without real sound. The fixture gives the mixer a fake device that
 * records the voices asked for, and collects the events the mixer reports; its tests compare both
 * with what they asked to play. Tests about running without a device, attaching one late or
 * reading settings build their own mixer. The settings tests each work in a temporary directory
 * and remove it at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Records what the mixer asks of a device; voices play until the test ends them.
class FakeDevice : public eng::AudioDevice {
 public:
  struct Voice {
    // Borrowed from the mixer, so it can be read only while the mixer keeps the group's clips.
    const eng::SoundClip* clip;
    float gain, pitch;
    bool loop, playing = true;
  };
  uint32_t Play(const eng::SoundClip& clip, float gain, float pitch, bool loop) override {
    voices.push_back({&clip, gain, pitch, loop});
    // A voice's number is its index plus one: the first is 1, and 0 is never handed out. Voices
    // are not erased when they end, so numbers stay valid and a test can still inspect a stopped
    // one.
    return uint32_t(voices.size());
  }
  // The fake is strict: at() throws for a number that was not handed out, 0 included, because 0 -
  // 1 wraps round to a huge index.
  void Stop(uint32_t voice) override { voices.at(voice - 1).playing = false; }
  void SetGain(uint32_t voice, float gain) override { voices.at(voice - 1).gain = gain; }
  bool IsPlaying(uint32_t voice) override { return voices.at(voice - 1).playing; }
  std::vector<Voice> voices;
};

// A hundred equal samples; the level serves as a mark by which a test can tell one clip from
// another.
eng::SoundClip Clip(int16_t level) {
  eng::SoundClip c;
  c.samples.assign(100, level);
  return c;
}

// A group with one clip. Music groups also loop here, so a test that needs another mix sets the
// fields itself.
eng::SoundGroup Group(std::string name, std::string bus, bool music, float volume = 1) {
  eng::SoundGroup g;
  g.name = std::move(name);
  g.bus = std::move(bus);
  g.music = music;
  g.loop = music;
  g.volume = volume;
  g.makeClips = [] { return std::vector<eng::SoundClip>{Clip(1000)}; };
  return g;
}

class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = std::make_unique<FakeDevice>();
    // The raw pointer is taken before the move, since the mixer owns the device from then on.
    device = d.get();
    audio.SetDevice(std::move(d));
    audio.AddBus("SFX", 1);
    audio.AddBus("Bgm", 1);
    audio.onEvent = [this](const eng::SoundEvent& e) { events.push_back(e); };
  }
  eng::Audio audio;
  FakeDevice* device = nullptr;
  std::vector<eng::SoundEvent> events;
};

TEST_F(AudioMixerTest, GainIsGroupTimesBusTimesMusicVolumeClampedAtTheOutputOnly) {
  struct Case {
    const char* what;
    bool music;
    float groupVolume, playVolume, bus, musicVolume, gain;
  };
  // The rows with a loud music bus show where the clamp sits: 2 times 0.5 gives 1 and 2 times 0.25
  // gives 0.5. Clamping the bus to 1 first would give 0.5 and 0.25 instead.
  const Case cases[] = {
      {"effect at its group's volume", false, 0.5f, 1, 1, 1, 0.5f},
      {"effect: fraction times bus", false, 1, 0.5f, 0.5f, 0.25f, 0.25f},
      {"music volume leaves effects alone", false, 1, 1, 0.8f, 0.25f, 0.8f},
      {"music: bus times music volume", true, 1, 1, 0.8f, 0.5f, 0.4f},
      {"loud effects bus clamps", false, 1, 1, 4, 1, 1},
      {"loud music bus halved by the music volume", true, 1, 1, 2, 0.5f, 1},
      {"loud music bus quartered", true, 1, 1, 2, 0.25f, 0.5f},
      {"muted bus", true, 1, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row registers "g" again, and its expected gain holds only if the new registration
    // replaces the old one.
    audio.AddGroup(Group("g", c.music ? "Bgm" : "SFX", c.music, c.groupVolume));
    audio.SetBusVolume(c.music ? "Bgm" : "SFX", c.bus);
    audio.SetMusicVolume(c.musicVolume);
    const eng::SoundHandle h = audio.Play("g", c.playVolume);
    ASSERT_TRUE(h);
    EXPECT_FLOAT_EQ(device->voices.back().gain, c.gain);
    // Music still sounding would be carried on by the next row's play instead of getting a voice
    // of its own.
    audio.Stop(h);
    // The stored bus value is what was set, however loud.
    EXPECT_FLOAT_EQ(audio.BusVolume(c.music ? "Bgm" : "SFX"), c.bus);
  }
}

// Voice 0 is the pop and voice 1 the tune, in the order played. A change must reach the sounds
// already playing, but only those it applies to.
TEST_F(AudioMixerTest, VolumeChangesRegainWhatIsPlaying) {
  audio.AddGroup(Group("pop", "SFX", false));
  audio.AddGroup(Group("tune", "Bgm", true));
  audio.Play("pop");
  audio.Play("tune");
  audio.SetBusVolume("SFX", 0.5f);
  EXPECT_FLOAT_EQ(device->voices[0].gain, 0.5f);
  EXPECT_FLOAT_EQ(device->voices[1].gain, 1);
  audio.SetMusicVolume(0.3f);
  EXPECT_FLOAT_EQ(device->voices[0].gain, 0.5f);
  EXPECT_FLOAT_EQ(device->voices[1].gain, 0.3f);
  audio.SetBusVolume("Bgm", 4);
  // 4 times the music volume of 0.3 is 1.2, clamped to 1.
  EXPECT_FLOAT_EQ(device->voices[1].gain, 1);
}

TEST_F(AudioMixerTest, PitchAndLoopReachTheDevice) {
  eng::SoundGroup g = Group("pop", "SFX", false);
  g.pitch = 0.8f;
  audio.AddGroup(std::move(g));
  audio.AddGroup(Group("tune", "Bgm", true));
  audio.Play("pop", 1, 1.7f);
  audio.Play("pop");
  audio.Play("tune");
  // A pitch given to Play replaces the group's own; multiplying the two would give 1.36.
  EXPECT_FLOAT_EQ(device->voices[0].pitch, 1.7f);
  EXPECT_FLOAT_EQ(device->voices[1].pitch, 0.8f);  // no pitch given: the group's own
  EXPECT_FALSE(device->voices[1].loop);
  EXPECT_TRUE(device->voices[2].loop);
  EXPECT_FLOAT_EQ(events[0].pitch, 1.7f);
  EXPECT_FLOAT_EQ(events[1].pitch, 0.8f);
}

TEST_F(AudioMixerTest, StopEndsOnlyThatSoundAndFinishedSoundsAreForgotten) {
  audio.AddGroup(Group("tick", "SFX", false));
  const eng::SoundHandle a = audio.Play("tick");
  const eng::SoundHandle b = audio.Play("tick");
  ASSERT_TRUE(a && b);
  audio.Stop(a);
  EXPECT_FALSE(device->voices[0].playing);
  EXPECT_TRUE(device->voices[1].playing);
  EXPECT_FALSE(audio.IsPlaying(a));
  EXPECT_TRUE(audio.IsPlaying(b));
  // Two starts and one stop, so the stop is the third event.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(events[2].stop);
  EXPECT_EQ(events[2].name, "tick");
  audio.Stop(a);  // a second stop is nothing
  EXPECT_EQ(events.size(), 3u);

  // The fake cannot call the mixer, so a clip that ran out is found only by asking the device.
  device->voices[1].playing = false;  // the clip ran out
  audio.Update();
  EXPECT_FALSE(audio.IsPlaying(b));
  EXPECT_FALSE(audio.Play("nobody"));
}

TEST_F(AudioMixerTest, ClipsAreMadeOnceOnFirstPlayAndVariationsTakeTurns) {
  int made = 0;
  eng::SoundGroup g = Group("pop", "SFX", false);
  g.makeClips = [&made] {
    ++made;
    return std::vector<eng::SoundClip>{Clip(1), Clip(2)};
  };
  audio.AddGroup(std::move(g));
  // Registering a group must not make its clips; that work waits for the first play.
  EXPECT_EQ(made, 0);
  for (int i = 0; i < 3; ++i) audio.Play("pop");
  EXPECT_EQ(made, 1);
  ASSERT_EQ(device->voices.size(), 3u);
  EXPECT_EQ(device->voices[0].clip->samples[0], 1);
  EXPECT_EQ(device->voices[1].clip->samples[0], 2);
  // Two variations over three plays: first, second, then round to the first again.
  EXPECT_EQ(device->voices[2].clip->samples[0], 1);
}

TEST(AudioHeadless, NoDeviceNeverMakesClipsButStillReportsAndStops) {
  eng::Audio audio;
  int made = 0;
  eng::SoundGroup g = Group("tick", "SFX", false);
  g.makeClips = [&made] {
    ++made;
    return std::vector<eng::SoundClip>{Clip(1)};
  };
  audio.AddGroup(std::move(g));
  std::vector<eng::SoundEvent> events;
  audio.onEvent = [&](const eng::SoundEvent& e) { events.push_back(e); };
  eng::SoundHandle h;
  for (int i = 0; i < 200; ++i) h = audio.Play("tick");
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(audio.IsPlaying(h));
  audio.Stop(h);
  EXPECT_FALSE(audio.IsPlaying(h));
  // 200 starts and one stop, reported although no device was there to play them.
  EXPECT_EQ(events.size(), 201u);
  EXPECT_TRUE(events.back().stop);
}

TEST_F(AudioMixerTest, MusicPlaysOneTuneAtATime) {
  audio.AddGroup(Group("title", "Bgm", true));
  eng::SoundGroup late = Group("late", "Bgm", true);
  // Naming the title's track makes the two groups one tune to the mixer, whatever their own names
  // are.
  late.track = "title";
  audio.AddGroup(std::move(late));
  audio.AddGroup(Group("play", "Bgm", true));
  audio.AddGroup(Group("pop", "SFX", false));

  const eng::SoundHandle title = audio.Play("title");
  const eng::SoundHandle pop = audio.Play("pop");
  // Same tune: it goes on, no second voice.
  EXPECT_EQ(audio.Play("late").id, title.id);
  EXPECT_EQ(device->voices.size(), 2u);
  // The title scene entered again: still the one tune.
  EXPECT_EQ(audio.Play("title").id, title.id);
  EXPECT_EQ(device->voices.size(), 2u);

  // Another tune replaces it; effects are untouched.
  events.clear();
  const eng::SoundHandle play = audio.Play("play");
  EXPECT_FALSE(device->voices[0].playing);
  EXPECT_TRUE(device->voices[1].playing);
  EXPECT_TRUE(audio.IsPlaying(pop));
  EXPECT_FALSE(audio.IsPlaying(title));
  EXPECT_TRUE(audio.IsPlaying(play));
  // The old tune's stop comes before the new one's start, so a listener does not see two tunes at
  // once.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "title");
  EXPECT_TRUE(events[0].stop);
  EXPECT_EQ(events[1].name, "play");

  // Back to the title: a fresh start of its tune, the play music gone.
  const eng::SoundHandle again = audio.Play("late");
  EXPECT_FALSE(audio.IsPlaying(play));
  // A fresh start gets a new id, so the handle kept from the first title tune does not stand for
  // this one.
  EXPECT_NE(again.id, title.id);
  EXPECT_TRUE(device->voices.back().playing);
  // Title, pop, play and the restarted title: the two plays that carried a tune on added none.
  EXPECT_EQ(device->voices.size(), 4u);
}

TEST(AudioSettings, StoredVolumesSurviveARestartAndADamagedFileIsSetAside) {
  char name[] = "/tmp/bp-audio-XXXXXX";
  // mkdtemp fills in the X's in place, which is why the name is a writable array; afterwards it
  // holds the directory's real path.
  ASSERT_NE(::mkdtemp(name), nullptr);
  const fs::path file = fs::path(name) / "audio.json";
  {
    // Each block has a mixer of its own, destroyed at the closing brace, so the next one knows
    // only what the file holds.
    eng::Audio audio;
    audio.AddBus("SFX", 1);
    audio.LoadSettings(file);
    audio.StoreBusVolume("SFX", 4);
    // This bus is not registered in this run; its volume must reach the file all the same.
    audio.StoreBusVolume("Bgm", 0);
    audio.StoreMusicVolume(0.5f);
  }
  {
    eng::Audio audio;
    audio.AddBus("SFX", 1);  // registered before the settings are read
    audio.LoadSettings(file);
    audio.AddBus("Bgm", 1);  // and after
    EXPECT_FLOAT_EQ(audio.BusVolume("SFX"), 4);
    EXPECT_FLOAT_EQ(audio.BusVolume("Bgm"), 0);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.5f);
  }
  // JSON cut off in the middle of an object. The temporary stream closes at the end of the
  // statement, so the text is on disk before the next load.
  std::ofstream(file, std::ios::trunc) << "{\"buses\": {\"SFX\": ";
  {
    eng::Audio audio;
    audio.AddBus("SFX", 1);
    audio.LoadSettings(file);
    EXPECT_FLOAT_EQ(audio.BusVolume("SFX"), 1);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 1);
  }
  int aside = 0;
  for (const auto& e : fs::directory_iterator(name)) {
    aside += e.path().filename().string().rfind("audio.json.damaged-", 0) == 0;
  }
  EXPECT_EQ(aside, 1);
  // The damaged file was moved away, not copied, and loading alone wrote no new one.
  EXPECT_FALSE(fs::exists(file));
  fs::remove_all(name);
}

TEST(AudioSettings, NegativeHugeAndWrongTypedVolumesReadAsDefaultsWithOneLine) {
  char name[] = "/tmp/bp-audio-XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  const fs::path file = fs::path(name) / "audio.json";
  // Six values here are unusable: a negative and a far too large bus, a string, an array, 1e39,
  // which is beyond what a float can hold, and a negative music volume. The unknown "extra" key
  // must do no harm.
  const std::string edited =
      R"({"buses": {"SFX": -3, "Bgm": 1e9, "Voice": "loud", "Ui": [1], "Fx": 1e39, "Amb": 0.5,)"
      R"( "Top": 100, "Off": 0}, "music": -0.5, "extra": true})";
  std::ofstream(file) << edited;
  std::vector<std::string> errors;
  const int sink = eng::Log::AddSink([&](eng::LogLevel level, std::string_view text, bool) {
    if (level == eng::LogLevel::Error) errors.emplace_back(text);
  });
  {
    eng::Audio audio;
    for (const char* bus : {"SFX", "Bgm", "Voice", "Ui", "Fx", "Amb", "Top", "Off"}) {
      // The default is 2 and not 1, so that falling back to it cannot be mistaken for a clamp to
      // full volume.
      audio.AddBus(bus, 2);
    }
    audio.LoadSettings(file);
    for (const char* bus : {"SFX", "Bgm", "Voice", "Ui", "Fx"}) {
      EXPECT_FLOAT_EQ(audio.BusVolume(bus), 2) << bus;
    }
    EXPECT_FLOAT_EQ(audio.BusVolume("Amb"), 0.5f);
    EXPECT_FLOAT_EQ(audio.BusVolume("Top"), 100) << "the largest volume is still one";
    EXPECT_FLOAT_EQ(audio.BusVolume("Off"), 0) << "silence is a volume";
    EXPECT_FLOAT_EQ(audio.musicVolume(), 1);
  }
  // Six bad values, yet a single error line for the whole file.
  EXPECT_EQ(errors.size(), 1u);
  // The sink writes to a local vector, so it has to go before the test returns.
  eng::Log::RemoveSink(sink);
  // The original is kept for the player; the file holds what made sense.
  int aside = 0;
  for (const auto& e : fs::directory_iterator(name)) {
    if (e.path().filename().string().rfind("audio.json.damaged-", 0) != 0) continue;
    ++aside;
    std::ifstream in(e.path());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), edited);
  }
  EXPECT_EQ(aside, 1);
  {
    // Reads the file a second time: 0.5 instead of the default 2 shows that the good values were
    // kept in it.
    eng::Audio audio;
    audio.AddBus("Amb", 2);
    audio.LoadSettings(file);
    EXPECT_FLOAT_EQ(audio.BusVolume("Amb"), 0.5f);
  }
  fs::remove_all(name);
}

}  // namespace

namespace {

TEST(AudioSilentTest, AFloodOfOneSoundNeverForgetsAnotherStillDueItsStop) {
  // Without a device sounds never end on their own; the countdown tick must still be
  // stoppable (and its stop reported) after a busy stretch of pops.
  eng::Audio audio;
  audio.AddBus("SFX", 1);
  audio.AddGroup(Group("tick_tock", "SFX", false));
  audio.AddGroup(Group("Bubble pop", "SFX", false));
  std::vector<eng::SoundEvent> events;
  audio.onEvent = [&](const eng::SoundEvent& e) { events.push_back(e); };
  const eng::SoundHandle tick = audio.Play("tick_tock");
  eng::SoundHandle firstPop = audio.Play("Bubble pop");
  // With the one above, 501 pops and no device to end them, enough to make the mixer drop old
  // entries. The tick is older than all of them and must still be kept.
  for (int i = 0; i < 500; ++i) audio.Play("Bubble pop");
  EXPECT_TRUE(audio.IsPlaying(tick));
  EXPECT_FALSE(audio.IsPlaying(firstPop)) << "old pops are forgotten, the list stays small";
  events.clear();
  audio.Stop(tick);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "tick_tock");
  EXPECT_TRUE(events[0].stop);
  EXPECT_FALSE(audio.IsPlaying(tick));
}

}  // namespace

namespace {

// A device attached after the start (the browser's, at the first gesture) takes up the tune
// that was sounding, at its gain and looping; effects that were playing are not replayed.
TEST(AudioLateDevice, TheMusicSoundingGoesOnThroughADeviceAttachedLater) {
  eng::Audio audio;
  audio.AddBus("SFX", 1);
  audio.AddBus("Bgm", 1);
  audio.AddGroup(Group("title music", "Bgm", true, 0.5f));
  audio.AddGroup(Group("click", "SFX", false));
  audio.Play("title music");
  audio.Play("click");
  auto d = std::make_unique<FakeDevice>();
  FakeDevice* device = d.get();
  // Both sounds started with no device, so the mixer has to hand the tune over from its own record
  // of what is playing.
  audio.SetDevice(std::move(d));
  ASSERT_EQ(device->voices.size(), 1u);
  EXPECT_TRUE(device->voices[0].loop);
  // The group's 0.5 with the bus and music volumes both at 1.
  EXPECT_FLOAT_EQ(device->voices[0].gain, 0.5f);
  // The same tune asked for again goes on: no second voice.
  audio.Play("title music");
  EXPECT_EQ(device->voices.size(), 1u);
}

}  // namespace
