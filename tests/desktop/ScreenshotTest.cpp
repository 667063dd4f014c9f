// Runs the windowed game as its own process (under Xvfb in CI) and checks what it shows.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "content/Art.h"
#include "content/Showcase.h"
#include "content/TitleLayout.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

extern char** environ;

namespace {

struct RunResult {
  bool exited = false;
  int status = -1;  // exit status, or the signal number when killed
  std::string err;
};

std::string TempDir() {
  std::string tmpl = ::testing::TempDir() + "blockpop-desktop-XXXXXX";
  char* dir = ::mkdtemp(tmpl.data());
  return dir ? std::string(dir) : std::string();
}

// Runs the game with `args`; `dropEnv` names variables removed from its environment;
// `whileRunning`, if given, is called with the game's pid and its stderr file before the wait.
RunResult RunGame(const std::vector<std::string>& args, const std::string& dir,
                  const std::vector<std::string>& dropEnv = {},
                  const std::function<void(pid_t, const std::string&)>& whileRunning = {}) {
  std::vector<std::string> argStore{BP_GAME_EXE};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  // In a sanitizer build the GL driver's own leaks, in libraries it unloads at exit (so they
  // cannot even be named in a suppression), would fail every run; the game's code is checked
  // for leaks by the headless tests.
  std::string asan = "ASAN_OPTIONS=detect_leaks=0";
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    bool drop = false;
    for (const std::string& name : dropEnv) {
      drop = drop || std::strncmp(*e, (name + "=").c_str(), name.size() + 1) == 0;
    }
    if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0) {
      asan = std::string(*e) + ":detect_leaks=0";
      drop = true;
    }
    if (!drop) envp.push_back(*e);
  }
  envp.push_back(asan.data());
  envp.push_back(nullptr);

  const std::string errPath = dir + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  RunResult r;
  const int rc = posix_spawn(&pid, BP_GAME_EXE, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    r.err = std::string("spawn failed: ") + std::strerror(rc);
    return r;
  }
  if (whileRunning) whileRunning(pid, errPath);
  int ws = 0;
  ::waitpid(pid, &ws, 0);
  r.exited = WIFEXITED(ws);
  r.status = r.exited ? WEXITSTATUS(ws) : WTERMSIG(ws);
  std::ifstream in(errPath);
  std::stringstream ss;
  ss << in.rdbuf();
  r.err = ss.str();
  return r;
}

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom

  // Mean colour of the (2r+1)² pixels around a pixel counted from the bottom-left.
  std::array<double, 3> Mean(int x, int yFromBottom, int r) const {
    std::array<double, 3> sum{};
    int n = 0;
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        const int px = x + dx, py = h - 1 - (yFromBottom + dy);
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        const uint8_t* p = &rgba[(static_cast<size_t>(py) * w + px) * 4];
        for (int k = 0; k < 3; ++k) sum[k] += p[k];
        ++n;
      }
    }
    for (double& v : sum) v /= n > 0 ? n : 1;
    return sum;
  }
};

bool LoadPng(const std::string& path, Image& image) {
  int comp = 0;
  stbi_uc* data = stbi_load(path.c_str(), &image.w, &image.h, &comp, 4);
  if (!data) return false;
  image.rgba.assign(data, data + static_cast<size_t>(image.w) * image.h * 4);
  stbi_image_free(data);
  return true;
}

double Distance(const std::array<double, 3>& c, content::art::Rgb rgb) {
  const double dr = c[0] - rgb.r, dg = c[1] - rgb.g, db = c[2] - rgb.b;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

int Nearest(const std::array<double, 3>& c) {
  int best = 0;
  for (int i = 1; i < content::art::kBlockColors; ++i) {
    if (Distance(c, content::art::kBlockBase[i]) < Distance(c, content::art::kBlockBase[best])) {
      best = i;
    }
  }
  return best;
}

TEST(Screenshot, ShowcaseShowsEveryBlockColourWhereItWasPut) {
  const std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  const std::string png = dir + "/showcase.png";
  const RunResult r = RunGame({"--showcase", "--screenshot", png, "--frames", "12", "--size",
                               "540x960", "--data-dir", dir + "/data"},
                              dir);
  ASSERT_TRUE(r.exited) << "killed by signal " << r.status << "\n" << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  Image im;
  ASSERT_TRUE(LoadPng(png, im)) << "no readable PNG at " << png;
  ASSERT_GT(im.w, 0);
  ASSERT_GT(im.h, 0);

  // Not one flat colour: the picture has many distinct colours.
  std::vector<uint32_t> seen;
  for (size_t i = 0; i + 3 < im.rgba.size() && seen.size() < 64; i += 4 * 97) {
    uint32_t c;
    std::memcpy(&c, &im.rgba[i], 4);
    if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
  }
  EXPECT_GE(seen.size(), 64u) << "the screenshot looks blank";

  // The camera looks at the origin; the window's height spans the view's height.
  const double ppu = im.h / (2.0 * content::kShowcaseViewHalfHeight);
  for (int c = 0; c < content::art::kBlockColors; ++c) {
    std::array<double, 3> normal{}, selected{};
    for (int s = 0; s < 2; ++s) {
      const eng::Vec2 at = content::ShowcaseBlockCenter(c, s == 1);
      // The face below the colour's symbol, which is white.
      const double faceY = at.y - 0.3 * content::kShowcaseBlockSize;
      const int x = static_cast<int>(std::lround(im.w * 0.5 + at.x * ppu));
      const int y = static_cast<int>(std::lround(im.h * 0.5 + faceY * ppu));
      const auto mean = im.Mean(x, y, 4);
      (s ? selected : normal) = mean;
      EXPECT_EQ(Nearest(mean), c) << "block " << c << (s ? " selected" : " normal") << " at (" << x
                                  << ", " << y << ") reads " << mean[0] << ", " << mean[1] << ", "
                                  << mean[2];
    }
    EXPECT_LT(Distance(normal, content::art::kBlockBase[c]), 60.0) << "block " << c;
    EXPECT_GT(selected[0] + selected[1] + selected[2], normal[0] + normal[1] + normal[2])
        << "the selected block " << c << " should be the brighter";
  }
}

// A launch opens on the title scene: its Play button stands where the layout puts it.
TEST(Screenshot, ALaunchShowsTheTitleScene) {
  const std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  const std::string png = dir + "/title.png";
  // A player who has answered the consent form already: nothing covers the title.
  ::mkdir((dir + "/data").c_str(), 0700);
  std::ofstream(dir + "/data/consent.txt") << "declined\n";
  const RunResult r = RunGame(
      {"--screenshot", png, "--frames", "60", "--size", "540x960", "--data-dir", dir + "/data"},
      dir);
  ASSERT_TRUE(r.exited && r.status == 0) << r.err;
  Image im;
  ASSERT_TRUE(LoadPng(png, im));
  const content::TitleLayout l = content::ComputeTitleLayout(im.w, im.h);
  const double ppu = im.h / (2.0 * l.halfHeight);
  const int x = static_cast<int>(im.w * 0.5 + l.play.x * ppu);
  const int y = static_cast<int>(im.h * 0.5 + (l.play.y - content::kPlaySize.y * 0.3) * ppu);
  const auto mean = im.Mean(x, y, 3);
  EXPECT_GT(mean[1], mean[0] + 40) << "green Play button expected at " << x << ", " << y;
  EXPECT_GT(mean[1], mean[2] + 40);
}

// Asked for more than any screen has, the window shrinks to fit and keeps its shape.
TEST(Screenshot, AWindowIsNeverLargerThanItsScreen) {
  const std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  const std::string png = dir + "/big.png";
  const RunResult r = RunGame(
      {"--screenshot", png, "--frames", "2", "--size", "6000x12000", "--data-dir", dir + "/data"},
      dir);
  ASSERT_TRUE(r.exited && r.status == 0) << r.err;
  Image im;
  ASSERT_TRUE(LoadPng(png, im));
  EXPECT_LT(im.h, 12000);
  EXPECT_NEAR(static_cast<double>(im.w) / im.h, 0.5, 0.01);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Ended from outside (a logout, `kill`, Ctrl-C) while a Classic run is on the board, the game
// saves the run as closing its window does, and exits normally.
TEST(Screenshot, AnEndSignalSavesTheRunAsClosingTheWindowDoes) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    const std::string dir = TempDir();
    ASSERT_FALSE(dir.empty());
    ::mkdir((dir + "/data").c_str(), 0700);
    std::ofstream(dir + "/data/consent.txt") << "declined\n";
    ::setenv("BLOCKPOP_FIRST_FRAME_STAMP", "1", 1);
    bool drawn = false;
    const RunResult r =
        RunGame({"--mode", "classic", "--size", "360x640", "--data-dir", dir + "/data"}, dir, {},
                [&](pid_t pid, const std::string& err) {
                  for (int i = 0; i < 600 && !drawn; ++i) {
                    drawn = ReadFile(err).find("first-frame") != std::string::npos;
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                  }
                  // A few frames more: the board is laid out and the run is under way.
                  std::this_thread::sleep_for(std::chrono::milliseconds(500));
                  ::kill(pid, sig);
                });
    ::unsetenv("BLOCKPOP_FIRST_FRAME_STAMP");
    ASSERT_TRUE(drawn) << r.err;
    ASSERT_TRUE(r.exited) << "signal " << sig << " killed it: " << r.status << "\n" << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string store = ReadFile(dir + "/data/secure.json");
    EXPECT_NE(store.find("\"ClassicGameData\""), std::string::npos)
        << "signal " << sig << ": no saved run\n"
        << store << r.err;
  }
}

TEST(Screenshot, NoDisplayIsAClearErrorNotACrash) {
  const std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  const RunResult r = RunGame({"--data-dir", dir + "/data"}, dir, {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_TRUE(r.exited) << "killed by signal " << r.status << "\n" << r.err;
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("blockpop: cannot open a display"), std::string::npos) << r.err;
}

TEST(Screenshot, HelpAndVersionNeedNoDisplayAndExitZero) {
  const std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  const RunResult help = RunGame({"--help"}, dir, {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_TRUE(help.exited);
  EXPECT_EQ(help.status, 0) << help.err;
  const RunResult version = RunGame({"--version"}, dir, {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_TRUE(version.exited);
  EXPECT_EQ(version.status, 0) << version.err;
}

// Full screen is remembered in the settings; a screenshot run keeps its own size.
TEST(Screenshot, TheRememberedFullScreenOpensFullScreen) {
  const std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  ::mkdir((dir + "/data").c_str(), 0700);
  std::ofstream(dir + "/data/consent.txt") << "declined\n";
  std::ofstream(dir + "/data/prefs.json") << "{\"Pref_FullScreen\": 1}";
  const RunResult full = RunGame({"--data-dir", dir + "/data", "--frames", "5", "--verbose"}, dir);
  ASSERT_TRUE(full.exited) << full.err;
  EXPECT_EQ(full.status, 0) << full.err;
  EXPECT_NE(full.err.find("window: full screen"), std::string::npos) << full.err;
  const RunResult shot = RunGame({"--data-dir", dir + "/data", "--frames", "5", "--verbose",
                                  "--screenshot", dir + "/shot.png", "--size", "200x300"},
                                 dir);
  ASSERT_TRUE(shot.exited) << shot.err;
  EXPECT_EQ(shot.status, 0) << shot.err;
  EXPECT_EQ(shot.err.find("window: full screen"), std::string::npos) << shot.err;
}

TEST(Screenshot, BadOptionsAreRefusedWithUsage) {
  const std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  const std::vector<std::vector<std::string>> cases = {
      {"--size", "0x960"},  {"--size", "540"}, {"--mode", "fast"},
      {"--seed", "-3"},     {"--frames", "0"}, {"--screenshot", dir + "/x.png"},
      {"--no-such-option"}, {"--data-dir"},
  };
  for (const auto& args : cases) {
    const RunResult r = RunGame(args, dir);
    ASSERT_TRUE(r.exited) << args[0];
    EXPECT_EQ(r.status, 2) << args[0] << ": " << r.err;
    EXPECT_NE(r.err.find("usage: blockpop"), std::string::npos) << args[0] << ": " << r.err;
  }
}

}  // namespace
