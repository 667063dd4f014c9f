#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/GameApp.h"
#include "engine/app/Backend.h"
#include "engine/app/Engine.h"

namespace driver {

using Json = nlohmann::ordered_json;
using Args = std::vector<std::string>;

// The headless game, driven one command line at a time. Replies are single-line JSON.
class Driver {
 public:
  // A command's work: fills `reply` (ok is added), or returns an error text.
  using Command = std::function<std::optional<std::string>(const Args& args, Json& reply)>;
  // Adds its part to the `state` reply.
  using StatePart = std::function<void(Json& state)>;

  explicit Driver(const content::GameOptions& options);
  // Reports on a game that another loop runs (the browser build's test hook): serves `state`
  // only, records no events, and leaves the game's process state alone. It registers the
  // state parts alone, so that a program that only observes links none of the commands.
  static std::unique_ptr<Driver> Observe();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // The reply to one line, or nullopt for blank lines and comments.
  std::optional<std::string> Handle(std::string_view line);
  // The same reply as an object, for a caller in this process (no text in between).
  std::optional<Json> Query(std::string_view line);
  // The reply for an error (a line that is no command at all, too long to read…).
  static std::string ErrorReply(std::string_view error);

  void AddCommand(std::string name, Command command);
  void AddStatePart(StatePart part);
  // One key of `platform KEY VALUE`: takes the value, or returns an error text.
  using PlatformKey = std::function<std::optional<std::string>(const std::string& value)>;
  void AddPlatformKey(std::string key, PlatformKey set);
  // Runs when the driver goes (hooks that point back at it are taken down there).
  void AddCleanup(std::function<void()> cleanup);
  // Records an event for the next `events` reply (frame and t are added).
  void AddEvent(std::string_view type, Json fields);

  void RunFrames(int n);
  eng::HeadlessBackend& backend() { return _backend; }
  eng::Engine& engine() { return _app.engine(); }

  // Argument parsing shared by commands: nullopt when not a number in [lo, hi].
  static std::optional<long long> ParseInt(std::string_view text, long long lo, long long hi);
  static std::optional<double> ParseNumber(std::string_view text, double lo, double hi);
  // Times and other floats rounded to 6 decimals, so that replies read cleanly.
  static double Round(double v);

 private:
  // No default: `Driver d({})` must still mean the options.
  struct ObserverTag {
    explicit constexpr ObserverTag(int /*unused*/) {}
  };
  explicit Driver(ObserverTag);
  Json State();
  void RegisterCoreCommands();
  void AddStateCommand();

  eng::HeadlessBackend _backend;
  content::GameApp _app;
  std::map<std::string, Command, std::less<>> _commands;
  std::vector<StatePart> _stateParts;
  std::map<std::string, PlatformKey, std::less<>> _platformKeys;
  std::vector<std::function<void()>> _cleanups;
  // Events wait here until the next `events` reply. Log lines (a busy frame has dozens) are
  // kept as plain records and turned into JSON only then.
  struct LogRecord {
    uint64_t frame;
    bool error;
    bool shown;
    std::string text;
  };
  struct PendingEvent {
    std::optional<LogRecord> log;
    Json event;
  };
  std::deque<PendingEvent> _events;  // never moves what it holds as it grows
  int _logSink = -1;
  bool _observer = false;
};

// Commands and state parts of the game's scenes (board, tap, mode, play state…).
void RegisterGameCommands(Driver& driver);
// Its state parts alone (mode, play state, popup).
void RegisterGameState(Driver& driver);
// The title scene's state, the settings popup's switches, the stored volumes, and `layout`
// (where every text and control is drawn).
void RegisterTitleCommands(Driver& driver);
// Its state parts alone (all but `layout`).
void RegisterTitleState(Driver& driver);
// The scripted game services: installed for the driver's lifetime, their reports as events.
void RegisterGamesCommands(Driver& driver);
// The ends of boards and games: the result banner, the stage-clear badge, the bonus panel.
void RegisterEndCommands(Driver& driver);
// The scripted ads, consent, review and dialog stand-ins (`platform` keys, `ad`, `dialog`):
// installed for the driver's lifetime, their calls as events.
void RegisterPlatformCommands(Driver& driver);
// The play aids' state: the keyboard's cursor, the hint, the statistics.
void RegisterAssistCommands(Driver& driver);

}  // namespace driver
