// The game in a browser: the page's animation frames drive the application loop.
#include <emscripten.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/web/PageHook.h"
#include "app/web/PageTexts.h"
#include "content/Game.h"
#include "content/GameApp.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerAids.h"
#include "engine/core/Time.h"
#include "engine/desktop/FontAtlas.h"
#include "engine/desktop/FramePacing.h"
#include "engine/desktop/OpenAlDevice.h"
#include "engine/prefs/KeyValueFiles.h"
#include "engine/prefs/KeyedMac.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoreMedium.h"
#include "engine/web/LocalStorage.h"
#include "engine/web/WebBackend.h"
#include "play/GameModes.h"
#include "sdk/core/Delivery.h"

// clang-format off
// The page shows what the game cannot (no WebGL, the end of play) in its own elements.
EM_JS(void, bp_page_fail, (const char* reason), {
  if (Module["onGameFailed"]) Module["onGameFailed"](UTF8ToString(reason));
});
EM_JS(void, bp_page_quit, (), {
  if (Module["onGameQuit"]) Module["onGameQuit"]();
});
// The language the game shows: the page's lang and its own texts follow.
EM_JS(void, bp_page_language, (const char* json), {
  if (Module["onLanguage"]) Module["onLanguage"](JSON.parse(UTF8ToString(json)));
});
EM_JS(void, bp_page_started, (), {
  if (Module["onGameStarted"]) Module["onGameStarted"]();
});
EM_JS(void, bp_console, (int error, const char* text), {
  const line = UTF8ToString(text);
  if (error) {
    console.error(line);
  } else {
    console.log(line);
  }
});
// What the game tells a player who cannot see it goes to the page's live region; its
// vibrations to the browser's vibration, where there is one.
EM_JS(void, bp_page_announce, (const char* text), {
  if (Module["onAnnounce"]) Module["onAnnounce"](UTF8ToString(text));
});
EM_JS(void, bp_page_vibrate, (int ms), {
  if (Module["onVibrate"]) Module["onVibrate"](ms);
});
// A seed the player cannot predict, where none is asked for.
EM_JS(double, bp_random_seed, (), { return Math.floor(Math.random() * 9007199254740991); });
// clang-format on

namespace {

// Where the stores' files are kept: entries of the page's local storage under this name.
constexpr const char* kDataDir = "/blockpop";

struct Options {
  uint64_t seed = 0;
  bool seedGiven = false;
  GameMode mode = GameMode::Classic;
  bool modeGiven = false;  // straight into the play scene in that mode
  bool verbose = false;
  bool reducedMotion = false;  // the browser says the player wants less motion
  std::string languages;       // the browser's, most wanted first, ","-separated
  std::string language;        // the address's ?lang=
};

// The page passes its query string (?seed=…&mode=…&verbose) as arguments; anything it does
// not understand is reported and left out, never fatal.
Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--seed" && hasValue) {
      const std::string_view v = argv[++i];
      uint64_t seed = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (ec == std::errc() && p == v.data() + v.size() && !v.empty()) {
        o.seed = seed;
        o.seedGiven = true;
      } else {
        eng::Log::Error("web: seed wants a whole number (got \"" + std::string(v) + "\")");
      }
    } else if (arg == "--mode" && hasValue) {
      const std::string_view v = argv[++i];
      if (const std::optional<GameMode> m = ModeFromOption(v)) {
        o.mode = *m;
        o.modeGiven = true;
      } else {
        eng::Log::Error("web: the mode is " + ModeOptionList(true) + " (got \"" + std::string(v) +
                        "\")");
      }
    } else if (arg == "--languages" && hasValue) {
      o.languages = argv[++i];
    } else if (arg == "--lang" && hasValue) {
      o.language = argv[++i];
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--reduced-motion") {
      o.reducedMotion = true;
    } else {
      eng::Log::Error("web: unknown option \"" + std::string(arg) + "\"");
    }
  }
  return o;
}

struct Web {
  eng::LocalStorage storage;
  std::unique_ptr<eng::KeyValueFiles> files;
  eng::WebBackend backend;
  content::GameApp app;
  std::unique_ptr<web::PageHook> hook;
  bool running = false;
};

Web* gWeb = nullptr;

void Tick();

void Wake() { emscripten_resume_main_loop(); }

void Tick() {
  Web& w = *gWeb;
  if (!w.running) return;
  const double start = emscripten_get_now();
  const content::FrameResult r = w.app.Frame();
  w.hook->NoteFrame(start, emscripten_get_now(), w.backend.framesDrawn());
  if (r.quit || w.backend.quitRequested()) {
    // Quitting a page means leaving the game as a phone would: saved, then a goodbye.
    w.running = false;
    emscripten_cancel_main_loop();
    w.hook.reset();
    // The goodbye first: the player sees it whatever the teardown meets.
    bp_page_quit();
    w.app.Shutdown();
    return;
  }
  // Nothing moves and nothing new was drawn: stop asking for frames until something is due
  // or the player does something. The SDK stand-ins' completions wait in the main loop here
  // (no threads to wake it): while any waits, the loop goes on.
  if (r.idle && !r.presented && !w.backend.paintPending() && sdk::Delivery::Get().Pending() == 0) {
    const double wait = eng::IdleTimeout(r.nextDue, eng::Time::time(), eng::Time::timeScale());
    if (wait > 0) {
      emscripten_pause_main_loop();
      w.hook->NoteRest();
      w.backend.Rest(wait, &Wake);
    }
  }
}

// The start, in steps of their own, each a short task of the page's main thread: the drawing
// context, then the game's scenes. The sound output comes with the player's first gesture,
// which browsers wait for before they play anything anyway; the music is made then.
bool gSoundStarted = false;

void StartSound() {
  if (gSoundStarted || !gWeb || !gWeb->running) return;
  gSoundStarted = true;
  if (auto sound = eng::OpenOpenAlDevice()) eng::Audio::Get().SetDevice(std::move(sound));
}

void StartGame(void* options) {
  const Options& o = *static_cast<const Options*>(options);
  Web& w = *gWeb;
  content::GameOptions game;
  game.dataDir = std::filesystem::path(kDataDir);
  game.seed = o.seedGiven ? o.seed : static_cast<uint64_t>(bp_random_seed());
  // The title scene, unless the address asks for a mode's play scene straight away.
  game.firstScene = o.modeGiven ? 1 : 0;
  game.mode = o.mode;
  game.localGameServices = true;
  // Ads, consent, review and dialogs in the page; the browser has no threads, so their
  // completions come from the main loop.
  game.localPlatform = true;
  game.lessMotion = o.reducedMotion;
  eng::PlayerAids::SetAnnouncer([](const std::string& text) { bp_page_announce(text.c_str()); });
  eng::PlayerAids::SetVibrator([](int ms) { bp_page_vibrate(ms); });
  game.languages = o.languages;
  game.language = o.language;
  if (!w.app.Init(game, w.backend)) {
    bp_page_fail("the game could not start");
    return;
  }
  w.backend.AttachEngine(&w.app.engine());
  w.hook = std::make_unique<web::PageHook>(w.backend);
  w.running = true;
  bp_page_language(web::PageTexts().c_str());
  content::OnLanguageChanged([] { bp_page_language(web::PageTexts().c_str()); });
  bp_page_started();
  emscripten_set_main_loop(&Tick, 0, 0);
}

// The game itself, once the stored values' checks are known.
void Start(const Options& o) {
  Web& w = *gWeb;
  std::string error;
  if (!w.backend.Open(error)) {
    eng::Log::Error("web: " + error);
    bp_page_fail(error.c_str());
    return;
  }
  w.backend.renderer().AdoptFonts(std::make_unique<eng::FontAtlas>());
  emscripten_async_call(&StartGame, const_cast<Options*>(&o), 0);
}

}  // namespace

// The page saw a click, tap or key (called before the game hears of it).
extern "C" EMSCRIPTEN_KEEPALIVE void bp_web_gesture() { StartSound(); }

int main(int argc, char** argv) {
  static bool verbose = false;
  eng::Log::AddSink([](eng::LogLevel level, std::string_view text, bool shown) {
    if (!shown && !verbose) return;
    const std::string line(text);
    bp_console(level == eng::LogLevel::Error ? 1 : 0, line.c_str());
  });
  static const Options o = Parse(argc, argv);
  verbose = o.verbose;

  gWeb = new Web;  // lives as long as the page
  Web& w = *gWeb;
  w.files = std::make_unique<eng::KeyValueFiles>(w.storage);
  eng::StoreMedium::Install(w.files.get());
  // The browser's MAC answers later: the stored values are checked first, and the stores
  // open (in the game's start) once every check is known, so none is believed unchecked.
  eng::Prefs::PrepareChecks(std::filesystem::path(kDataDir));
  eng::KeyedMac::WhenReady([] { Start(o); });
  return 0;
}
