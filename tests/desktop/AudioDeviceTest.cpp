#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/desktop/OpenAlDevice.h"

namespace fs = std::filesystem;

namespace {

eng::SoundClip Tone(double seconds, int16_t level) {
  eng::SoundClip c;
  c.sampleRate = 22050;
  c.samples.resize(size_t(seconds * c.sampleRate));
  for (size_t i = 0; i < c.samples.size(); ++i) {
    c.samples[i] = int16_t(level * std::sin(6.283185307 * 440.0 * double(i) / c.sampleRate));
  }
  return c;
}

void Wait(double seconds) {
  std::this_thread::sleep_for(std::chrono::microseconds(int64_t(seconds * 1e6)));
}

// Whatever this machine has: a device that plays, or nothing after exactly one line.
TEST(OpenAlDevice, PlaysOrStaysSilent) {
  std::vector<std::string> lines;
  const int sink = eng::Log::AddSink(
      [&](eng::LogLevel, std::string_view text, bool) { lines.emplace_back(text); });
  auto device = eng::OpenOpenAlDevice();
  eng::Log::RemoveSink(sink);
  if (!device) {
    EXPECT_EQ(lines.size(), 1u);
    return;
  }
  EXPECT_TRUE(lines.empty());
  const eng::SoundClip clip = Tone(0.1, 8000);
  EXPECT_EQ(device->Play(eng::SoundClip{}, 1, 1, false), 0u);  // nothing to play
  const uint32_t once = device->Play(clip, 1, 1, false);
  const uint32_t looped = device->Play(clip, 1, 1, true);
  ASSERT_NE(once, 0u);
  ASSERT_NE(looped, 0u);
  EXPECT_NE(once, looped);
  EXPECT_TRUE(device->IsPlaying(once));
  Wait(0.3);
  device->Update();
  EXPECT_FALSE(device->IsPlaying(once));
  EXPECT_TRUE(device->IsPlaying(looped));
  device->Stop(looped);
  EXPECT_FALSE(device->IsPlaying(looped));
  // More sounds than voices: the newest still plays.
  uint32_t last = 0;
  for (int i = 0; i < 40; ++i) last = device->Play(clip, 1, 1, false);
  EXPECT_TRUE(device->IsPlaying(last));
}

// 16-bit mono samples from the wave writer's file.
std::vector<int16_t> ReadWav(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t data = bytes.find("data");
  std::vector<int16_t> out;
  if (data == std::string::npos) return out;
  out.resize((bytes.size() - data - 8) / 2);
  std::memcpy(out.data(), bytes.data() + data + 8, out.size() * 2);
  return out;
}

struct Burst {
  size_t start, length;
  int peak;
};

// Stretches of sound separated by at least 50 ms of silence.
std::vector<Burst> Bursts(const std::vector<int16_t>& s, int rate) {
  std::vector<Burst> out;
  const size_t gap = size_t(rate / 20);
  size_t quiet = gap;
  for (size_t i = 0; i < s.size(); ++i) {
    const int v = std::abs(int(s[i]));
    if (v < 50) {
      ++quiet;
      continue;
    }
    if (quiet >= gap) out.push_back({i, 0, 0});
    quiet = 0;
    out.back().length = i + 1 - out.back().start;
    out.back().peak = std::max(out.back().peak, v);
  }
  return out;
}

// OpenAL's file-writing output proves that what the game plays reaches the mix at the gain
// and pitch it asked for, also on a machine with no sound card. OpenAL reads its set-up once
// per process, so the playing is done by a child run of this same test.
TEST(OpenAlDevice, PlaysAtItsGainAndPitchIntoTheMix) {
  if (std::getenv("BP_WAVE_CHILD")) {
    auto device = eng::OpenOpenAlDevice();
    ASSERT_TRUE(device);
    const eng::SoundClip clip = Tone(0.2, 8000);
    ASSERT_NE(device->Play(clip, 0.5f, 1, false), 0u);
    Wait(0.5);
    ASSERT_NE(device->Play(clip, 3.0f, 2, false), 0u);  // too loud: held at full
    Wait(0.4);
    return;  // closing the device finishes the file
  }
  char name[] = "/tmp/bp-wave-XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  const fs::path dir = name, conf = dir / "alsoft.conf", wav = dir / "out.wav";
  std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\n"
                         "frequency = 22050\n[wave]\nfile = "
                      << wav.string() << "\n";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("BP_WAVE_CHILD", "1", 1);
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    const char* argv[] = {"self", "--gtest_filter=OpenAlDevice.PlaysAtItsGainAndPitchIntoTheMix",
                          nullptr};
    ::execv("/proc/self/exe", const_cast<char**>(argv));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  const std::vector<Burst> bursts = Bursts(ReadWav(wav), 22050);
  ASSERT_EQ(bursts.size(), 2u);
  // Half gain: half the clip's level, for the clip's length.
  EXPECT_NEAR(bursts[0].peak, 4000, 200);
  EXPECT_NEAR(double(bursts[0].length), 0.2 * 22050, 0.02 * 22050);
  // Gain 3 held at 1; twice the pitch: half as long.
  EXPECT_NEAR(bursts[1].peak, 8000, 400);
  EXPECT_NEAR(double(bursts[1].length), 0.1 * 22050, 0.02 * 22050);
  fs::remove_all(dir);
}

}  // namespace
