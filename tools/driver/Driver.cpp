/*
 * Runs the headless game by text: a line is split into words, the first picks a command from a
 * map, and the command fills a JSON reply or returns an error text. Input commands such as `key`
 * and `touch` only write to the backend's next input, so they take effect when a later command
 * runs a frame. Hooks and the log sink queue what happens meanwhile in `_events`, which the
 * `events` command empties. `state` writes the engine's own fields and then lets the registered
 * state parts add theirs. An observer takes the same path for `state` but starts no game and
 * queues nothing.
 */
#include "tools/driver/Driver.h"

#include <charconv>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/app/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"

namespace driver {

namespace {

// Must stay within an int, since `frames` casts the parsed count to one.
constexpr long long kMaxFrames = 10'000'000;
// The error text of `seconds` spells this number out, so the two have to change together.
constexpr double kMaxSeconds = 100'000;

// Words between runs of white space (what `>>` splits on), without a stream: streams bring
// the whole locale library into the browser build.
Args Split(std::string_view line) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  Args out;
  size_t i = line.find_first_not_of(kSpace);
  // `i` is the start of a word and `end` the blank after it. "touch  5 7" gives three words
  // despite the double space, a blank line gives none, and no word is ever empty. After a last
  // word that reaches the end of the line, the search from npos finds nothing and the loop stops.
  while (i != std::string_view::npos) {
    const size_t end = line.find_first_of(kSpace, i);
    out.emplace_back(line.substr(i, end - i));  // npos - i: to the end
    i = line.find_first_not_of(kSpace, end);
  }
  return out;
}

// Indent -1 keeps the reply on one line. With `replace`, bytes that aren't valid UTF-8 become the
// replacement character, where the default handler would throw; an error that quotes an unknown
// command can carry such bytes.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::optional<long long> Driver::ParseInt(std::string_view text, long long lo, long long hi) {
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // The whole text must be the number: "12x" stops short of `end`, while an empty text or one too
  // big for a long long sets `ec`. from_chars takes no leading space and no '+' either. Both
  // bounds are allowed values.
  if (ec != std::errc() || p != end || v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<double> Driver::ParseNumber(std::string_view text, double lo, double hi) {
  // from_chars for double is missing from one of our standard libraries; strtod is enough.
  std::string s(text);
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // strtod also accepts "inf" and "nan" and turns "1e999" into infinity; isfinite refuses all of
  // these.
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
  return v;
}

// Also hides the tail a float shows when widened to double: 0.1f is 0.100000001490… and comes out
// as 0.1.
double Driver::Round(double v) { return std::round(v * 1e6) / 1e6; }

// Neither starts `_app` nor sets hooks or a log sink, which is why the destructor leaves early for
// an observer.
Driver::Driver(ObserverTag) : _observer(true) {
  AddStateCommand();
  RegisterGameState(*this);
  RegisterTitleState(*this);
  RegisterAssistCommands(*this);
}

// The log sink and the scene, URL and quit hooks go in before Init, so that what happens during
// start-up is already queued. The commands and state parts are registered before it too.
Driver::Driver(const content::GameOptions& options) {
  // The text is copied because the view is only good for the length of the call. A set `log` marks
  // the entry as a log line, and its Json stays null.
  _logSink = eng::Log::AddSink([this](eng::LogLevel level, std::string_view text, bool shown) {
    _events.push_back({LogRecord{eng::Time::frameCount(), level == eng::LogLevel::Error, shown,
                                 std::string(text)},
                       Json()});
  });

  eng::SceneManager::onLoaded = [this](int index) { AddEvent("scene", {{"index", index}}); };
  eng::Application::onOpenURL = [this](const std::string& url) { AddEvent("url", {{"url", url}}); };
  eng::Application::onQuit = [this] { AddEvent("quit", Json::object()); };
  eng::Screen::Reset();
  RegisterCoreCommands();
  RegisterGameCommands(*this);
  RegisterGamesCommands(*this);
  RegisterEndCommands(*this);
  RegisterTitleCommands(*this);
  RegisterPlatformCommands(*this);
  RegisterAssistCommands(*this);
  _app.Init(options, _backend);
  eng::Audio::Get().onEvent = [this](const eng::SoundEvent& e) {
    // One per burst of a pop: built in place, as the log lines are.
    Json fields = Json::object();
    // An ordered_json object is a vector of pairs underneath, and emplace_back skips the search
    // for an equal key. The keys added here must therefore all differ.
    auto& f = fields.get_ref<Json::object_t&>();
    f.reserve(3);
    f.emplace_back("name", e.name);
    if (e.stop) {
      f.emplace_back("stop", true);
    } else {
      f.emplace_back("pitch", Round(e.pitch));
      f.emplace_back("volume", Round(e.volume));
    }
    AddEvent("sound", std::move(fields));
  };

  // One frame has run before the first command is served.
  RunFrames(1);
}

std::unique_ptr<Driver> Driver::Observe() {
  // make_unique can't reach the private constructor.
  return std::unique_ptr<Driver>(new Driver(ObserverTag(0)));
}

Driver::~Driver() {
  // Cleanups run first, in the order they were added, while the game is still up. The sink goes
  // before Shutdown, so lines logged during the shutdown are no longer queued.
  for (const auto& cleanup : _cleanups) cleanup();
  if (_observer) return;
  eng::Log::RemoveSink(_logSink);
  _app.Shutdown();
}

void Driver::AddCommand(std::string name, Command command) {
  // A second command of the same name replaces the first.
  _commands[std::move(name)] = std::move(command);
}

void Driver::AddStatePart(StatePart part) { _stateParts.push_back(std::move(part)); }

void Driver::AddPlatformKey(std::string key, PlatformKey set) {
  _platformKeys[std::move(key)] = std::move(set);
}

void Driver::AddCleanup(std::function<void()> cleanup) { _cleanups.push_back(std::move(cleanup)); }

void Driver::AddEvent(std::string_view type, Json fields) {
  if (_observer) return;  // nobody asks for them: they would only pile up
  // Built in place: events come by the dozen in a busy frame (every log line is one).
  Json& e = _events.emplace_back(PendingEvent{std::nullopt, Json::object()}).event;
  // Pairs are appended without a check for equal keys, so `fields` must not bring a "frame" or "t"
  // of its own: it would stand in the reply twice. Fields that aren't an object are left out, and
  // the event then has just those two.
  auto& obj = e.get_ref<Json::object_t&>();
  obj.reserve(2 + fields.size());
  obj.emplace_back("frame", eng::Time::frameCount());
  obj.emplace_back("t", type);
  if (fields.is_object()) {
    for (auto& [key, value] : fields.get_ref<Json::object_t&>()) {
      obj.emplace_back(key, std::move(value));
    }
  }
}

void Driver::RunFrames(int n) {
  for (int i = 0; i < n; ++i) _app.Frame();
}

std::optional<std::string> Driver::Handle(std::string_view line) {
  std::optional<Json> reply = Query(line);
  if (!reply) return std::nullopt;
  return Dump(*reply);
}

std::optional<Json> Driver::Query(std::string_view line) {
  const Args words = Split(line);
  // Looking at the first character needs no length check, since Split yields no empty words.
  if (words.empty() || words[0][0] == '#') return std::nullopt;
  Json reply = Json::object();
  reply["ok"] = true;
  auto it = _commands.find(words[0]);
  std::optional<std::string> error;
  // Tested before the lookup, so that an observer answers "frames" with the reason and not with
  // "unknown command".
  if (_observer && words[0] != "state") {
    error = "\"" + words[0] + "\" is not served here: this game runs on its own (only state)";
  } else if (it == _commands.end()) {
    error = "unknown command \"" + words[0] + "\"";
  } else {
    // The command gets the words after its name: "touch 5 7" passes {"5", "7"}.
    const Args args(words.begin() + 1, words.end());
    error = it->second(args, reply);
  }
  // The error goes into a fresh object, so whatever the command had already put into `reply` is
  // dropped.
  if (error) {
    Json bad = Json::object();
    bad["ok"] = false;
    bad["error"] = *error;
    return bad;
  }
  return reply;
}

std::string Driver::ErrorReply(std::string_view error) {
  Json bad = Json::object();
  bad["ok"] = false;
  bad["error"] = error;
  return Dump(bad);
}

void Driver::RegisterCoreCommands() {
  // Commands capture this helper by value, because they are called long after this function has
  // returned.
  auto count = [](const Args& a, size_t n, const char* usage) -> std::optional<std::string> {
    if (a.size() != n) return std::string("usage: ") + usage;
    return std::nullopt;
  };
  AddCommand("frames", [this, count](const Args& a, Json&) -> std::optional<std::string> {
    if (auto e = count(a, 1, "frames N")) return e;
    auto n = ParseInt(a[0], 0, kMaxFrames);
    if (!n) return "frames: N must be a whole number from 0 to " + std::to_string(kMaxFrames);
    RunFrames(static_cast<int>(*n));
    return std::nullopt;
  });
  AddCommand("seconds", [this, count](const Args& a, Json&) -> std::optional<std::string> {
    if (auto e = count(a, 1, "seconds S")) return e;
    auto s = ParseNumber(a[0], 0, kMaxSeconds);
    if (!s) return std::string("seconds: S must be a number from 0 to 100000");
    // The epsilon keeps a sum of steps that lands a hair short of the target from costing one more
    // frame. It also means that `seconds 0` runs none.
    const double until = eng::Time::unscaledTime() + *s - eng::kTimeEpsilon;
    // Frames in the background carry no time: those count by their steps.
    double away = 0;
    while (eng::Time::unscaledTime() + away < until) {
      // Read before the frame runs, as it decides whether that frame's step is counted by hand.
      // Without `away` the clock would stand still in the background and the loop would never end.
      // With a step of 0.5, `seconds 2` on a paused game runs four frames.
      const bool paused = eng::World::Get().applicationPaused();
      RunFrames(1);
      if (paused) away += _backend.step;
    }
    return std::nullopt;
  });
  AddCommand("frame", [this, count](const Args& a, Json&) -> std::optional<std::string> {
    if (auto e = count(a, 1, "frame DT")) return e;
    auto dt = ParseNumber(a[0], 0, 10);
    // ParseNumber's bounds are inclusive, so zero has to be refused separately.
    if (!dt || *dt <= 0) return std::string("frame: DT must be a number with 0 < DT <= 10");
    // The given step holds for one frame; the usual one is put back right after it.
    const float step = _backend.step;
    _backend.step = static_cast<float>(*dt);
    RunFrames(1);
    _backend.step = step;
    return std::nullopt;
  });
  AddCommand("seed", [count](const Args& a, Json&) -> std::optional<std::string> {
    if (auto e = count(a, 1, "seed N")) return e;
    auto n = ParseInt(a[0], 0, 0x7FFFFFFFFFFFFFFFLL);
    if (!n) return std::string("seed: N must be a whole number >= 0");
    eng::Random::Seed(static_cast<uint64_t>(*n));
    return std::nullopt;
  });
  AddCommand("screen", [count](const Args& a, Json&) -> std::optional<std::string> {
    if (auto e = count(a, 2, "screen W H")) return e;
    auto w = ParseInt(a[0], 0, 16384), h = ParseInt(a[1], 0, 16384);
    if (!w || !h) return std::string("screen: W and H must be whole numbers from 0 to 16384");
    // Commands run between frames, so the new size is what the next frame sees.
    eng::Screen::Set(static_cast<int>(*w), static_cast<int>(*h));
    return std::nullopt;
  });
  AddCommand("load", [count](const Args& a, Json&) -> std::optional<std::string> {
    if (auto e = count(a, 1, "load 0|1")) return e;
    auto n = ParseInt(a[0], 0, 1);
    if (!n) return std::string("load: the build index must be 0 or 1");
    if (!eng::SceneManager::LoadScene(static_cast<int>(*n)))
      return std::string("load: no such scene");
    return std::nullopt;
  });
  AddCommand("key", [this, count](const Args& a, Json&) -> std::optional<std::string> {
    const char* usage = "key back|left|right|up|down|enter|space|tab";
    if (auto e = count(a, 1, usage)) return e;
    if (a[0] == "back") {
      // Back is a flag and not one of the queued keys: it doesn't count towards the limit below,
      // and two of them before a frame are the same as one.
      _backend.next.back = true;
      return std::nullopt;
    }
    static const std::pair<const char*, eng::KeyCode> kKeys[] = {
        {"left", eng::KeyCode::Left},   {"right", eng::KeyCode::Right},
        {"up", eng::KeyCode::Up},       {"down", eng::KeyCode::Down},
        {"enter", eng::KeyCode::Enter}, {"space", eng::KeyCode::Space},
        {"tab", eng::KeyCode::Tab},
    };
    for (const auto& [name, key] : kKeys) {
      if (a[0] != name) continue;
      // As many as a window's frame takes.
      if (_backend.next.keys.size() >= eng::Input::kMaxKeys) {
        return "key: at most " + std::to_string(eng::Input::kMaxKeys) + " keys in one frame";
      }
      _backend.next.keys.push_back(key);
      return std::nullopt;
    }
    // `usage + 4` skips "key ", so the brackets hold just the list of names.
    return "key: unknown key \"" + a[0] + "\" (" + std::string(usage + 4) + ")";
  });
  AddCommand("touch", [this, count](const Args& a, Json&) -> std::optional<std::string> {
    if (auto e = count(a, 2, "touch PX PY")) return e;
    auto x = ParseNumber(a[0], -1e6, 1e6), y = ParseNumber(a[1], -1e6, 1e6);
    if (!x || !y) return std::string("touch: PX and PY must be numbers");
    const eng::Vec2 p{static_cast<float>(*x), static_cast<float>(*y)};
    // A tap is given both as a touch and as a mouse release at the same point. Two `touch`
    // commands before a frame queue two touches, but the mouse keeps only the last position.
    _backend.next.touches.push_back({p, true});
    _backend.next.mouseUp = true;
    _backend.next.mouse = p;
    return std::nullopt;
  });
  AddCommand("pause", [count](const Args& a, Json&) -> std::optional<std::string> {
    if (auto e = count(a, 1, "pause 1|0")) return e;
    auto n = ParseInt(a[0], 0, 1);
    if (!n) return std::string("pause: 1 (to the background) or 0 (back)");
    eng::World::Get().NotifyApplicationPause(*n == 1);
    return std::nullopt;
  });
  AddCommand("prefs", [](const Args& a, Json&) -> std::optional<std::string> {
    const char* usage =
        "usage: prefs set protected|plain KEY INT, or prefs delete protected|plain KEY";
    // Comes first because the lines below read a[1] and, for either form, a[2].
    if (a.size() < 3) return std::string(usage);
    const bool secure = a[1] == "protected";
    if (!secure && a[1] != "plain") return "prefs: unknown store \"" + a[1] + "\"";
    // `set` takes four words and `delete` three; a mismatch of word and count, such as a delete
    // with a value, falls through to the usage text.
    const bool set = a[0] == "set" && a.size() == 4;
    if (!set && !(a[0] == "delete" && a.size() == 3)) return std::string(usage);
    if (set) {
      auto v = ParseInt(a[3], INT32_MIN, INT32_MAX);
      if (!v) return std::string("prefs: the value must be a 32-bit whole number");
      const int n = static_cast<int>(*v);
      if (!(secure ? eng::Prefs::secure().SetInt(a[2], n) : eng::Prefs::plain().SetInt(a[2], n)))
        return std::string("prefs: the key was refused (not valid UTF-8); nothing stored");
    } else if (secure) {
      eng::Prefs::secure().DeleteKey(a[2]);
    } else {
      eng::Prefs::plain().DeleteKey(a[2]);
    }
    // What another launch would see is what reached the file.
    if (secure ? eng::Prefs::secure().Save() : eng::Prefs::plain().Save()) return std::nullopt;
    // Nothing here takes back the change made above: the error only says that it did not reach the
    // file.
    const std::string& problem =
        secure ? eng::Prefs::secure().problem() : eng::Prefs::plain().problem();
    return "prefs: not stored: " + (problem.empty()
                                        ? std::string("the save failed (see the log)")
                                        : "the store is kept in memory only (" + problem + ")");
  });
  AddCommand("press", [](const Args& a, Json&) -> std::optional<std::string> {
    if (a.empty() || a.size() > 2) return std::string("usage: press HANDLER [ARG]");
    const std::string arg = a.size() == 2 ? a[1] : std::string();
    std::vector<eng::Button*> buttons;
    std::vector<eng::Toggle*> toggles;
    for (eng::GameObject* root : eng::World::Get().Roots()) {
      root->GetComponentsInChildren(buttons);
      root->GetComponentsInChildren(toggles);
    }
    // Buttons are tried before toggles, and the first match wins. Without ARG a button matches by
    // its handler alone. The return straight after the click matters, since a handler may change
    // the scene these pointers were gathered from.
    for (eng::Button* b : buttons) {
      if (b->handler == a[0] && b->isActiveAndEnabled() && (arg.empty() || b->argument == arg)) {
        b->Click();
        return std::nullopt;
      }
    }
    for (eng::Toggle* t : toggles) {
      if (t->handler != a[0] || !t->isActiveAndEnabled()) continue;
      // For a toggle ARG is the value to set and not part of the match: without it the toggle is
      // clicked, with 0 or 1 it is put in that position.
      if (arg.empty()) {
        t->Click();
      } else if (arg == "0" || arg == "1") {
        t->SetIsOn(arg == "1");
      } else {
        return std::string("press: a toggle takes 0 or 1");
      }
      return std::nullopt;
    }
    return "press: no active control of this scene is bound to \"" + a[0] + "\"" +
           (arg.empty() ? "" : " with argument " + arg);
  });
  AddCommand("platform", [this](const Args& a, Json&) -> std::optional<std::string> {
    // With no arguments there is no a[0] to look up; `end()` stands in and leads to the usage
    // text.
    auto it = a.empty() ? _platformKeys.end() : _platformKeys.find(a[0]);
    if (a.size() != 2 || it == _platformKeys.end()) {
      std::string keys;
      // The map is sorted, so the keys are listed in alphabetical order.
      for (const auto& [name, set] : _platformKeys) keys += (keys.empty() ? "" : ", ") + name;
      if (a.size() != 2) return "usage: platform KEY VALUE (keys: " + keys + ")";
      return "platform: unknown key \"" + a[0] + "\" (keys: " + keys + ")";
    }
    return it->second(a[1]);
  });
  AddStateCommand();
  AddCommand("events", [this](const Args& a, Json& reply) -> std::optional<std::string> {
    if (!a.empty()) return std::string("usage: events");
    Json list = Json::array();
    // Log lines and other events share one queue, so the reply keeps the order in which they
    // happened. Entries are moved from and the queue is then cleared, so an `events` right after
    // this one returns an empty list.
    for (PendingEvent& p : _events) {
      if (!p.log) {
        list.push_back(std::move(p.event));
        continue;
      }
      Json e = Json::object();
      e["frame"] = p.log->frame;
      e["t"] = "log";
      e["level"] = p.log->error ? "error" : "info";
      e["text"] = std::move(p.log->text);
      e["shown"] = p.log->shown;
      list.push_back(std::move(e));
    }
    _events.clear();
    reply["events"] = std::move(list);
    return std::nullopt;
  });
}

void Driver::AddStateCommand() {
  AddCommand("state", [this](const Args& a, Json& reply) -> std::optional<std::string> {
    if (!a.empty()) return std::string("usage: state");
    reply["state"] = State();
    return std::nullopt;
  });
}

Json Driver::State() {
  Json s = Json::object();
  s["frame"] = eng::Time::frameCount();
  s["time"] = Round(eng::Time::time());
  s["unscaledTime"] = Round(eng::Time::unscaledTime());
  s["timeScale"] = Round(eng::Time::timeScale());
  s["scene"] = eng::SceneManager::activeScene();
  s["screen"] = {eng::Screen::width(), eng::Screen::height()};
  // Set to null first so that the keys are there even when no state part fills them. ordered_json
  // keeps the order of insertion, so this also fixes their place in the reply.
  for (const char* k : {"gameMode", "continueMode", "play", "title"}) s[k] = nullptr;

  Json labels = Json::object();
  std::vector<eng::Text*> texts;
  for (eng::GameObject* root : eng::World::Get().Roots())
    root->GetComponentsInChildren(texts, true);
  for (eng::Text* t : texts) {
    // Names need not be unique: the first living text of a name is reported and later ones are
    // skipped. Hidden texts are listed as well, with `visible` false.
    if (!t->alive() || labels.contains(t->gameObject()->name)) continue;
    labels[t->gameObject()->name] = {
        {"text", t->text}, {"visible", t->gameObject()->activeInHierarchy() && t->enabled()}};
  }
  s["labels"] = std::move(labels);
  Json controls = Json::object();
  for (const auto& c : eng::UiEvents::Controls()) {
    // As with the labels, the first control of a name wins.
    if (controls.contains(c.object->name)) continue;
    Json entry = {
        {"handler", c.handler},
        {"rect", {Round(c.screen.x), Round(c.screen.y), Round(c.screen.w), Round(c.screen.h)}}};
    if (!c.argument.empty()) entry["argument"] = c.argument;
    controls[c.object->name] = std::move(entry);
  }
  s["controls"] = std::move(controls);
  for (const char* k : {"popup", "dialog", "ad", "fade"}) s[k] = nullptr;

  Json buses = Json::object();
  for (const auto& [name, v] : eng::Audio::Get().buses()) buses[name] = Round(v);
  s["audio"] = {{"buses", std::move(buses)}, {"music", Round(eng::Audio::Get().musicVolume())}};

  Json secure = Json::object(), plain = Json::object();
  for (const auto& [k, v] : eng::Prefs::secure().values()) secure[k] = v;
  for (const auto& [k, v] : eng::Prefs::plain().values()) {
    // A plain value is an int, a float or a string. The last branch takes the string without a
    // test, and std::get would throw there if the variant held another type.
    if (const int* i = std::get_if<int>(&v)) {
      plain[k] = *i;
    } else if (const float* f = std::get_if<float>(&v)) {
      plain[k] = Round(*f);
    } else {
      plain[k] = std::get<std::string>(v);
    }
  }
  s["prefs"] = {{"protected", std::move(secure)}, {"plain", std::move(plain)}};
  // The parts run last and in the order they were added, so they can replace the nulls above and
  // build on each other: the play aids' part adds to `play` only if an earlier one has made it an
  // object.
  for (const StatePart& part : _stateParts) part(s);
  return s;
}

}  // namespace driver
