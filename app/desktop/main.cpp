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
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/AppIcon.h"
#include "content/Art.h"
#include "content/GameApp.h"
#include "content/LayoutReport.h"
#include "content/Showcase.h"
#include "content/TitleArt.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/cli/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/desktop/FontAtlas.h"
#include "engine/desktop/GlfwBackend.h"
#include "engine/desktop/OpenAlDevice.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/OldFiles.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/text/Translation.h"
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

// The plain store's key of the full-screen setting: 1 full screen, else windowed.
constexpr const char* kPrefFullScreen = "Pref_FullScreen";

std::string Usage() {
  return "usage: blockpop [--data-dir DIR] [--size WxH] [--fullscreen] [--seed N] [--verbose]\n"
         "                [--mode " +
         ModeOptionList(false) +
         "] [--continue] [--showcase]\n"
         "                [--screenshot FILE [--layout FILE] --frames N] [--frames N]\n"
         "                [--games-screen leaderboards|achievements] [--help] [--version]\n";
}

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
  std::string layout;       // with --screenshot: what the frame drew, where (content::LayoutReport)
  long frames = 0;          // 0: run until the window closes
  std::string gamesScreen;  // opened once the player is signed in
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

// The command line into `o`; nullopt to go on, else the exit status (help, version, mistake).
std::optional<int> Parse(int argc, char** argv, Options& o) {
  CLI::App app(
      "A casual block-popping puzzle game: pop groups of two or more blocks of one "
      "colour, reach each stage's target.",
      "blockpop");
  eng::cli::Prepare(app);
  app.footer(
      "Keys: F11 or Alt+Enter switch full screen (remembered), Escape or Backspace goes back, "
      "arrows, Enter and Space play.\n"
      "Files: settings in $XDG_CONFIG_HOME/blockpop, scores and the saved run in "
      "$XDG_DATA_HOME/blockpop, the GL program cache in $XDG_CACHE_HOME/blockpop (or all in "
      "--data-dir).");
  std::string dataDir, size, seed, mode;
  app.add_option("--data-dir", dataDir,
                 "Keep every file (settings, scores, caches) in DIR instead of the XDG folders")
      ->type_name("DIR")
      ->check([](const std::string& v) { return v.empty() ? "needs a folder" : ""; });
  app.add_option("--size", size, "Window size in screen units (540x960)")
      ->type_name("WxH")
      ->check([&o](const std::string& v) -> std::string {
        if (ParseSize(v, o.width, o.height)) return "";
        return "wants WxH, each 1 to 16384 (got \"" + v + "\")";
      });
  app.add_flag("--fullscreen", o.fullscreen, "Start full screen");
  app.add_option("--seed", seed, "Seed of the boards (default: from the clock)")
      ->type_name("N")
      ->check([&o](const std::string& v) -> std::string {
        if (ParseWhole(v, o.seed)) return "";
        return "wants a whole number (got \"" + v + "\")";
      });
  app.add_flag("--verbose", o.verbose, "Print every log line on stderr");
  app.add_option("--mode", mode, "Start playing this mode at once, skipping the title")
      ->type_name(ModeOptionList(false))
      ->check([&o](const std::string& v) -> std::string {
        if (auto m = ModeFromOption(v)) {
          o.mode = *m;
          return "";
        }
        return "is " + ModeOptionList(true) + " (got \"" + v + "\")";
      });
  app.add_flag("--continue", o.continueRun, "With --mode classic: continue the saved run");
  app.add_flag("--showcase", o.showcase, "Open the art showcase");
  app.add_option("--games-screen", o.gamesScreen, "Open the game-services screen once signed in")
      ->type_name("leaderboards|achievements")
      ->check([](const std::string& v) -> std::string {
        if (v == "leaderboards" || v == "achievements") return "";
        return "is leaderboards or achievements (got \"" + v + "\")";
      });
  CLI::Option* frames = app.add_option("--frames", o.frames, "Run N frames, then end")
                            ->type_name("N")
                            ->check([](const std::string& v) -> std::string {
                              long n = 0;
                              if (ParseWhole(v, n) && n >= 1 && n <= 1000000) return "";
                              return "wants a count from 1 to 1000000 (got \"" + v + "\")";
                            });
  app.add_option("--screenshot", o.screenshot, "Write the last frame to FILE (PNG)")
      ->type_name("FILE")
      ->check([](const std::string& v) { return v.empty() ? "needs a file name" : ""; })
      ->needs(frames);
  app.add_option("--layout", o.layout,
                 "With --screenshot: write what that frame drew, and where, to FILE (JSON)")
      ->type_name("FILE")
      ->check([](const std::string& v) { return v.empty() ? "needs a file name" : ""; })
      ->needs("--screenshot");
  if (auto status = eng::cli::Parse(app, argc, argv, Usage())) return status;
  if (!dataDir.empty()) o.dataDir = std::filesystem::path(dataDir);
  o.seedGiven = !seed.empty();
  o.modeGiven = !mode.empty();
  return std::nullopt;
}

// Whether the settings say full screen, read before the window opens (and before the stores
// are: they report a damaged or unreadable file themselves, so here it only reads as no).
bool RememberedFullScreen(const eng::PlayerFolders& folders) {
  if (!folders.config) return false;
  const eng::AtomicFile::ReadResult read = eng::AtomicFile::Read(*folders.config / "prefs.json");
  if (read.status != eng::AtomicFile::ReadStatus::Ok) return false;
  const nlohmann::json values = nlohmann::json::parse(read.content, nullptr, false);
  if (!values.is_object()) return false;
  const auto it = values.find(kPrefFullScreen);
  return it != values.end() && it->is_number_integer() && it->get<int64_t>() != 0;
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
    for (size_t i = 0; i < kGameModes.size(); ++i) {
      all.push_back(title::ModePicture(kGameModes[i]));
      all.push_back(title::ModePlate(static_cast<int>(i), false));
    }
    for (title::Icon icon : {title::Icon::Leaderboards, title::Icon::Achievements,
                             title::Icon::Info, title::Icon::SoundOn, title::Icon::Settings}) {
      all.push_back(title::IconButton(icon));
    }
  } else {
    // Symbols are on unless the player turned them off.
    for (int c = 0; c < art::kBlockColors; ++c) all.push_back(art::Block(c, false, true));
    const eng::Sprite* modeIcon = title::ModePicture(ModeInfo(mode));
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

// The layout of the frame just drawn (content::LayoutReport) as JSON, beside its screenshot.
bool WriteLayout(const std::string& path) {
  std::string text;
  try {
    text = content::LayoutReport().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "blockpop: cannot make the layout: %s\n", e.what());
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "w");
  const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f && std::fclose(f) != 0) return false;
  if (!ok) std::fprintf(stderr, "blockpop: cannot write the layout %s\n", path.c_str());
  return ok;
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

// A fault in setting up the command line (a programming mistake) or out of memory: one line.
int main(int argc, char** argv) try {
  // During start-up large blocks go back to the system when freed, rather than staying in the
  // heap: start-up paints and converts pictures in blocks it never needs again. (The window
  // loop changes this once the first scene rests.)
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  Options o;
  if (const std::optional<int> status = Parse(argc, argv, o)) return *status;
  std::string error;
  WatchEndSignals();
  // Settings, cache and data each in their XDG folder, or all in --data-dir.
  const eng::PlayerFolders folders =
      o.dataDir ? eng::PlayerFolders::OneFolder(*o.dataDir) : eng::PlayerFolders::FromEnvironment();

  // Shown lines go to stderr; --verbose prints every line, even after the game turns its log
  // off.
  const bool verbose = o.verbose;
  eng::Log::AddSink([verbose](eng::LogLevel level, std::string_view text, bool shown) {
    if (!shown && !verbose) return;
    std::fprintf(stderr, "%s %.*s\n", level == eng::LogLevel::Error ? "[error]" : "[info]",
                 static_cast<int>(text.size()), text.data());
  });
  // One run at a time per data folder: a second launch (a double click does it) says so and
  // goes, before any window opens or any file moves; the first keeps playing and saving.
  const std::optional<std::filesystem::path>& dataDir = folders.data;
  if (std::string busy; dataDir && !eng::Prefs::LockDataFolder(*dataDir, &busy)) {
    std::fprintf(stderr, "blockpop: %s; this launch ends, the game already running goes on\n",
                 busy.c_str());
    return 1;
  }
  // Files an earlier version kept in the data folder go where they belong (once).
  if (!o.dataDir) eng::MoveToPlayerFolders(folders);

  // Mesa's software rasterizer (the GL of machines without a GPU, and of Xvfb) spends more
  // on handing a phone-sized frame to its worker threads than on drawing it: one thread
  // halves the CPU an animated frame costs there. Big or full-screen windows keep its
  // default. GPU drivers ignore the setting; a player's own choice stands. (Set before any
  // thread starts, since other threads read the environment.)
  // Full screen is the player's setting: F11 or Alt+Enter switches it, the next start keeps
  // it. --fullscreen decides for one run; a screenshot run keeps its fixed size.
  const bool fullscreen = o.fullscreen || (o.screenshot.empty() && RememberedFullScreen(folders));
  if (!fullscreen && static_cast<long long>(o.width) * o.height <= 1200LL * 1000LL) {
    ::setenv("LP_NUM_THREADS", "1", 0);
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
  std::vector<eng::GlfwBackend::IconImage> icons;
  std::thread warm([&fonts, &sound, &warmed, &icons, firstScene, mode = o.mode] {
    sound = eng::OpenOpenAlDevice();
    warmed = WarmPictures(firstScene, mode);
    fonts = std::make_unique<eng::FontAtlas>();
    // The window's icon: the menu entry's picture, painted once small and scaled down.
    const std::vector<int> sizes = {128, 64, 48, 32, 16};
    std::vector<std::vector<uint8_t>> pixels = content::app_icon::PixelsAt(sizes, 128);
    for (size_t i = 0; i < sizes.size(); ++i) icons.push_back({sizes[i], std::move(pixels[i])});
  });
  eng::WindowOptions window;
  window.width = o.width;
  window.height = o.height;
  window.fullscreen = fullscreen;
  // Never larger than the screen, whatever size was asked for.
  window.fitToMonitor = true;
  if (folders.cache) window.programCache = *folders.cache / "gl-program.bin";
  const bool opened = backend.Open(window, error);
  warm.join();
  if (!opened) {
    std::fprintf(stderr, "blockpop: %s\n", error.c_str());
    return 1;
  }
  backend.renderer().AdoptFonts(std::move(fonts));
  backend.SetIcon(icons);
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
  // A run of a set number of frames (a screenshot, a check) plays them all wherever the focus
  // is: windows of other runs on the same display take it from one another.
  if (o.frames > 0) backend.SetFocusPauses(false);

  if (sound) eng::Audio::Get().SetDevice(std::move(sound));

  content::GameOptions game;
  game.dataDir = folders.data;
  game.configDir = folders.config;
  game.seed = o.seedGiven ? o.seed : ClockSeed();
  // The title scene, unless a mode asks for the play scene straight away.
  game.firstScene = firstScene;
  game.mode = o.mode;
  game.continueRun = o.continueRun;
  game.localGameServices = true;
  game.localPlatform = true;
  game.wakeMainLoop = &eng::GlfwBackend::Wake;
  game.languages = eng::tr::EnvironmentLanguages();  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
  content::GameApp app;
  app.Init(game, backend);
  backend.AttachEngine(&app.engine());
  backend.onFullscreenToggled = [](bool on) {
    eng::Prefs::plain().SetInt(kPrefFullScreen, on ? 1 : 0);
    eng::Prefs::plain().Save();
  };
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
  if (!o.layout.empty() && !WriteLayout(o.layout)) status = 1;
  backend.AttachEngine(nullptr);
  app.Shutdown();
  return status;
} catch (const std::exception& e) {
  std::fprintf(stderr, "blockpop: %s\n", e.what());
  return 1;
}
