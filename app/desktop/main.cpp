// The game in a window.
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "content/Art.h"
#include "content/GameApp.h"
#include "content/Showcase.h"
#include "content/TitleArt.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/desktop/FontAtlas.h"
#include "engine/desktop/GlfwBackend.h"
#include "engine/desktop/OpenAlDevice.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "play/GameModes.h"
#include "sdk/games/GameServices.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr const char* kUsage =
    "usage: blockpop [--data-dir DIR] [--size WxH] [--fullscreen] [--seed N] [--verbose]\n"
    "                [--mode classic|timed|move|onestage] [--continue] [--showcase]\n"
    "                [--screenshot FILE --frames N] [--frames N]\n"
    "                [--games-screen leaderboards|achievements]\n";

struct Options {
  std::optional<std::filesystem::path> dataDir;
  int width = 540, height = 960;
  bool fullscreen = false;
  uint64_t seed = 0;
  bool seedGiven = false;
  bool verbose = false;
  GameMode mode = GameMode::Classic;
  bool continueRun = false;  // continue the saved Classic run
  bool modeGiven = false;    // straight into the play scene in that mode
  bool showcase = false;
  std::string screenshot;
  long frames = 0;          // 0: run until the window closes
  std::string gamesScreen;  // opened once the player is signed in
  bool help = false;
};

template <class T>
bool ParseWhole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && !text.empty();
}

bool ParseSize(std::string_view text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  return ParseWhole(text.substr(0, x), w) && ParseWhole(text.substr(x + 1), h) && w >= 1 &&
         h >= 1 && w <= 16384 && h <= 16384;
}

// False with `error` set for anything not understood.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--continue") {
      o.continueRun = true;
    } else if (arg == "--showcase") {
      o.showcase = true;
    } else if (arg == "--data-dir") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--data-dir needs a folder";
        return false;
      }
      o.dataDir = std::filesystem::path(v);
    } else if (arg == "--size") {
      if (!value(v)) return false;
      if (!ParseSize(v, o.width, o.height)) {
        error = "--size wants WxH, each 1 to 16384 (got \"" + std::string(v) + "\")";
        return false;
      }
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      if (!ParseWhole(v, o.seed)) {
        error = "--seed wants a whole number (got \"" + std::string(v) + "\")";
        return false;
      }
      o.seedGiven = true;
    } else if (arg == "--mode") {
      if (!value(v)) return false;
      auto m = ModeFromOption(v);
      if (!m) {
        error = "--mode is " + ModeOptionList(true) + " (got \"" + std::string(v) + "\")";
        return false;
      }
      o.mode = *m;
      o.modeGiven = true;
    } else if (arg == "--games-screen") {
      if (!value(v)) return false;
      if (v != "leaderboards" && v != "achievements") {
        error = "--games-screen is leaderboards or achievements (got \"" + std::string(v) + "\")";
        return false;
      }
      o.gamesScreen = std::string(v);
    } else if (arg == "--screenshot") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--screenshot needs a file name";
        return false;
      }
      o.screenshot = std::string(v);
    } else if (arg == "--frames") {
      if (!value(v)) return false;
      if (!ParseWhole(v, o.frames) || o.frames < 1 || o.frames > 1000000) {
        error = "--frames wants a count from 1 to 1000000 (got \"" + std::string(v) + "\")";
        return false;
      }
    } else {
      error = "unknown option \"" + std::string(arg) + "\"";
      return false;
    }
  }
  if (!o.screenshot.empty() && o.frames == 0) {
    error = "--screenshot needs --frames N";
    return false;
  }
  return true;
}

uint64_t ClockSeed() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000007ull + static_cast<uint64_t>(ts.tv_nsec);
}

// Makes the pixels of the pictures the first scene shows at once, so that its first frames
// need not; returns them. Each is kept only until its upload (or, for one the scene did not
// draw after all, until start-up settles: ReleaseUndrawn), so a picture of another scene
// never stays in memory. The large lettered pictures (praise, results, the stage badge) take
// longer to paint than the window takes to open; they are left to their first use.
std::vector<const eng::Sprite*> WarmPictures(int firstScene, GameMode mode) {
  namespace art = content::art;
  namespace title = content::title_art;
  std::vector<const eng::Sprite*> all = {art::Background(), art::FadeCover()};
  if (firstScene == 0) {
    all.insert(all.end(),
               {title::Logo(), title::TargetIcon(), title::ModePlate(0, true),
                art::Button(art::ButtonStyle::Green), art::Button(art::ButtonStyle::Grey)});
    for (int m = 2; m <= 4; ++m) all.push_back(art::ModeIcon(m));
    for (int i = 0; i < 4; ++i) all.push_back(title::ModePlate(i, false));
    for (title::Icon icon : {title::Icon::Leaderboards, title::Icon::Achievements,
                             title::Icon::Info, title::Icon::SoundOn, title::Icon::Settings}) {
      all.push_back(title::IconButton(icon));
    }
  } else {
    // Symbols are on unless the player turned them off.
    for (int c = 0; c < art::kBlockColors; ++c) all.push_back(art::Block(c, false, true));
    const eng::Sprite* modeIcon = mode == GameMode::Classic ? title::TargetIcon()
                                  : mode == GameMode::Timed ? art::ModeIcon(2)
                                  : mode == GameMode::Move  ? art::ModeIcon(3)
                                                            : art::ModeIcon(4);
    all.insert(all.end(), {art::BoardBackground(), art::Button(art::ButtonStyle::Round),
                           art::ToggleBackground(true), art::White(), modeIcon});
  }
  for (const eng::Sprite* s : all) {
    if (s) (void)s->pixels();
  }
  return all;
}

// The warmed pictures no frame has drawn by now: their pixels go (made again if ever drawn).
void ReleaseUndrawn(std::vector<const eng::Sprite*>& warmed) {
  for (const eng::Sprite* s : warmed) {
    if (s && s->generated()) s->ReleasePixels();
  }
  warmed.clear();
}

bool WritePng(const std::string& path, const eng::GlfwBackend& backend) {
  if (!backend.hasCapture()) return false;
  const int w = backend.captureWidth(), h = backend.captureHeight();
  return stbi_write_png(path.c_str(), w, h, 4, backend.capture().data(), w * 4) != 0;
}

// A request to end from outside (a logout or shutdown, `kill`, Ctrl-C in a terminal) ends the
// game as closing its window does, so what must survive is saved first. One thread takes the
// signals with sigwait, so nothing runs in the middle of a frame; a second request ends the
// process at once, for a game that no longer answers.
std::atomic<int> gEndSignal{0};

void WatchEndSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  // Blocked before any other thread exists, so every thread made later inherits the mask.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    int sig = 0;
    while (sigwait(&set, &sig) == 0) {
      if (gEndSignal.exchange(sig) != 0) _exit(128 + sig);
      eng::GlfwBackend::Wake();
    }
  }).detach();
}

// One engine frame per turn, paced to the frame rate; idle stretches wait for events.
void RunWindowLoop(content::GameApp& app, eng::GlfwBackend& backend, const Options& o,
                   std::vector<const eng::Sprite*>& warmed) {
  long frames = 0;
  bool wasIdle = false;
  bool gamesScreenPending = !o.gamesScreen.empty();
  while (!backend.shouldClose()) {
    if (const int sig = gEndSignal.load(); sig != 0) {
      eng::Log::Info(std::string("window: ended by ") + (sig == SIGINT   ? "SIGINT"
                                                         : sig == SIGHUP ? "SIGHUP"
                                                                         : "SIGTERM"));
      break;
    }
    if (!o.screenshot.empty() && frames == o.frames - 1) backend.RequestCapture();
    const content::FrameResult frame = app.Frame();
    if (frame.quit) break;
    if (frame.idle && !warmed.empty()) {
      // The first scene has come to rest: whatever it shows has been drawn.
      ReleaseUndrawn(warmed);
      // From now on the frames' large blocks (the software rasterizer takes and frees some in
      // every frame) stay in the heap for the next frame, rather than being mapped and faulted
      // in anew each time; the rests below give the heap back.
      mallopt(M_MMAP_THRESHOLD, 1 << 20);
      mallopt(M_TRIM_THRESHOLD, 8 << 20);
    }
    // At every rest, the heap's free pages go back to the system.
    if (frame.idle && !wasIdle) malloc_trim(0);
    wasIdle = frame.idle;
    if (gamesScreenPending && sdk::GameServices::Get().IsSignedIn()) {
      gamesScreenPending = false;
      if (o.gamesScreen == "leaderboards") {
        sdk::GameServices::Get().ShowLeaderboardUI();
      } else {
        sdk::GameServices::Get().ShowAchievementsUI();
      }
    }
    if (o.frames > 0 && ++frames >= o.frames) break;
    backend.WaitForNextFrame(app.engine());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // During start-up large blocks go back to the system when freed, rather than staying in the
  // heap: start-up paints and converts pictures in blocks it never needs again. (The window
  // loop changes this once the first scene rests.)
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  Options o;
  std::string error;
  if (!Parse(argc, argv, o, error)) {
    std::fprintf(stderr, "blockpop: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (o.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  WatchEndSignals();

  // Shown lines go to stderr; --verbose prints every line, even after the game turns its log
  // off.
  const bool verbose = o.verbose;
  eng::Log::AddSink([verbose](eng::LogLevel level, std::string_view text, bool shown) {
    if (!shown && !verbose) return;
    std::fprintf(stderr, "%s %.*s\n", level == eng::LogLevel::Error ? "[error]" : "[info]",
                 static_cast<int>(text.size()), text.data());
  });

  // Mesa's software rasterizer (the GL of machines without a GPU, and of Xvfb) spends more
  // on handing a phone-sized frame to its worker threads than on drawing it: one thread
  // halves the CPU an animated frame costs there. Big or full-screen windows keep its
  // default. GPU drivers ignore the setting; a player's own choice stands. (Set before any
  // thread starts, since other threads read the environment.)
  if (!o.fullscreen && static_cast<long long>(o.width) * o.height <= 1200LL * 1000LL) {
    ::setenv("LP_NUM_THREADS", "1", 0);
  }

  // One run at a time per data folder: a second launch (a double click does it) says so and
  // goes, before any window opens; the first keeps playing and saving.
  const std::optional<std::filesystem::path> dataDir =
      o.dataDir ? o.dataDir : eng::Prefs::DefaultDataDir();
  if (std::string busy; dataDir && !eng::Prefs::LockDataFolder(*dataDir, &busy)) {
    std::fprintf(stderr, "blockpop: %s; this launch ends, the game already running goes on\n",
                 busy.c_str());
    return 1;
  }

  eng::GlfwBackend backend;
  if (!backend.Connect(error)) {
    std::fprintf(stderr, "blockpop: %s\n", error.c_str());
    return 1;
  }
  // Work that needs no window runs while the window and GL start (most of start-up): the
  // pictures' pixels, the fonts and the sound output. Nothing else touches them until the
  // join.
  std::unique_ptr<eng::FontAtlas> fonts;
  std::unique_ptr<eng::AudioDevice> sound;
  std::vector<const eng::Sprite*> warmed;
  const int firstScene = o.showcase ? content::kShowcaseScene : o.modeGiven ? 1 : 0;
  std::thread warm([&fonts, &sound, &warmed, firstScene, mode = o.mode] {
    sound = eng::OpenOpenAlDevice();
    warmed = WarmPictures(firstScene, mode);
    fonts = std::make_unique<eng::FontAtlas>();
  });
  eng::WindowOptions window;
  window.width = o.width;
  window.height = o.height;
  window.fullscreen = o.fullscreen;
  // Never larger than the screen, whatever size was asked for.
  window.fitToMonitor = true;
  if (const auto dir = o.dataDir ? o.dataDir : eng::Prefs::DefaultDataDir()) {
    window.programCache = *dir / "gl-program.bin";
  }
  const bool opened = backend.Open(window, error);
  warm.join();
  if (!opened) {
    std::fprintf(stderr, "blockpop: %s\n", error.c_str());
    return 1;
  }
  backend.renderer().AdoptFonts(std::move(fonts));
  // Start-up timing: the moment the first frame is on screen, on the realtime clock.
  if (const char* stamp = std::getenv("BLOCKPOP_FIRST_FRAME_STAMP"); stamp && *stamp) {
    backend.onFirstPresent = [] {
      timespec ts{};
      clock_gettime(CLOCK_REALTIME, &ts);
      std::fprintf(stderr, "first-frame %lld.%09ld\n", static_cast<long long>(ts.tv_sec),
                   ts.tv_nsec);
    };
  }
  if (!o.screenshot.empty()) backend.SetFixedStep(1.0f / 60.0f);
  if (o.frames > 0) backend.SetIdleWaits(false);

  if (sound) eng::Audio::Get().SetDevice(std::move(sound));

  content::GameOptions game;
  game.dataDir = o.dataDir ? o.dataDir : eng::Prefs::DefaultDataDir();
  game.seed = o.seedGiven ? o.seed : ClockSeed();
  // The title scene, unless a mode asks for the play scene straight away.
  game.firstScene = firstScene;
  game.mode = o.mode;
  game.continueRun = o.continueRun;
  game.localGameServices = true;
  game.localPlatform = true;
  game.wakeMainLoop = &eng::GlfwBackend::Wake;
  content::GameApp app;
  app.Init(game, backend);
  backend.AttachEngine(&app.engine());
  RunWindowLoop(app, backend, o, warmed);
  int status = 0;
  if (!o.screenshot.empty()) {
    if (WritePng(o.screenshot, backend)) {
      eng::Log::Info("window: wrote " + o.screenshot);
    } else {
      std::fprintf(stderr, "blockpop: cannot write the screenshot %s\n", o.screenshot.c_str());
      status = 1;
    }
  }
  backend.AttachEngine(nullptr);
  app.Shutdown();
  return status;
}
