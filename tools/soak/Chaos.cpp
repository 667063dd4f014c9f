#include "tools/soak/Chaos.h"

#include <map>
#include <string>

namespace soak {

namespace {

constexpr double kChance[Chaos::kMaxLevel + 1] = {0.0, 0.02, 0.08, 0.25};
// A restart, a leave or a relaunch: about one a game at level 2.
constexpr double kResetChance[Chaos::kMaxLevel + 1] = {0.0, 1.0 / 6000, 1.0 / 2500, 1.0 / 1000};
constexpr double kPlatformChance[Chaos::kMaxLevel + 1] = {0.0, 1.0 / 3000, 1.0 / 1500, 1.0 / 500};

struct Size {
  int w;
  int h;
};
// Phones, a desktop window, slivers, nothing at all, and the driver's largest.
constexpr Size kScreens[] = {{0, 0},       {0, 1920},    {1080, 0},    {1, 1},         {240, 320},
                             {1920, 1080}, {1080, 2400}, {1536, 2048}, {16384, 16384}, {720, 1280}};

std::string Num(double v) { return std::to_string(v); }

int Level(int level) { return level < 0 ? 0 : level > Chaos::kMaxLevel ? Chaos::kMaxLevel : level; }

const char* CurrentPopup(const nlohmann::ordered_json& state) {
  const auto popup = state.find("popup");
  if (popup == state.end() || !popup->is_object()) return "";
  const auto cur = popup->find("current");
  return cur != popup->end() && cur->is_string() ? cur->get_ref<const std::string&>().c_str() : "";
}

}  // namespace

const std::vector<std::string>* Chaos::ValuesOf(const std::string& key) {
  // Every behaviour of the platform stand-ins the driver can script, the default first.
  static const std::map<std::string, std::vector<std::string>> kValues = {
      {"network", {"1", "0"}},
      {"consent", {"not_required", "required", "update_error", "form_error", "denied"}},
      {"ads.interstitial", {"ok", "load_error", "show_error"}},
      {"ads.rewarded", {"ok", "load_error", "show_error"}},
      {"ads.latency", {"0", "1", "30", "240"}},
      {"games", {"signed_in", "signed_out"}},
      {"review", {"ok", "error"}},
      {"dialogs", {"plugin", "missing"}},
  };
  const auto it = kValues.find(key);
  return it == kValues.end() ? nullptr : &it->second;
}

Chaos::Chaos(int level, uint64_t seed)
    : _rng(seed),
      _secondRng(bot::Rng::Derive(seed, 1)),
      _level(Level(level)),
      _chance(kChance[_level]),
      _resetChance(kResetChance[_level]),
      _platformChance(kPlatformChance[_level]) {}

void Chaos::Relaunched() {
  _backgroundFor = -1;
  _screenFor = -1;
  _screenZero = false;
}

std::string Chaos::PlatformLine() {
  if (_platformKeys.empty()) return {};
  const std::string& key = _platformKeys[_rng.Below(static_cast<int>(_platformKeys.size()))];
  const std::vector<std::string>* values = ValuesOf(key);
  if (!values) return {};
  return "platform " + key + " " + (*values)[_rng.Below(static_cast<int>(values->size()))];
}

Chaos::Special Chaos::Act(const nlohmann::ordered_json& state, std::vector<std::string>& lines) {
  if (_backgroundFor >= 0 && _backgroundFor-- == 0) lines.emplace_back("pause 0");
  if (_screenFor >= 0 && _screenFor-- == 0) {
    lines.emplace_back("screen 1080 1920");
    _screenZero = false;
  }
  if (_level == 0) return Special::None;
  // About three a game at the highest level; each is a real process.
  constexpr double kSecondRunChance[] = {0.0, 0.0, 1.0 / 30000, 1.0 / 10000};
  if (_canRelaunch && _secondRng.Unit() < kSecondRunChance[_level]) return Special::SecondRun;
  if (_platformChance > 0 && _rng.Unit() < _platformChance) {
    if (std::string line = PlatformLine(); !line.empty()) lines.push_back(std::move(line));
  }
  if (_resets > 0 && _rng.Unit() < _resetChance) return PickReset(state, lines);
  if (_rng.Unit() < _chance) Pick(state, lines);
  return Special::None;
}

Chaos::Special Chaos::PickReset(const nlohmann::ordered_json& state,
                                std::vector<std::string>& lines) {
  const auto scene = state.find("scene");
  const bool inPlay = scene != state.end() && scene->is_number_integer() && *scene == 1;
  const int pick = _rng.Below(_canRelaunch ? 3 : 2);
  if (!inPlay && !_canRelaunch) return Special::None;
  if (pick == 2 || !inPlay) {
    if (_backgroundFor < 0) lines.emplace_back("pause 1");
    return Special::Relaunch;
  }
  // Restart and leave are buttons of the pause popup and of the game-over popup; the pause
  // popup is opened first unless one is up (and may be refused: the press then finds no
  // button).
  if (std::string(CurrentPopup(state)).empty()) lines.emplace_back("press OnPauseButton");
  lines.emplace_back(pick == 0 ? "press RestartGame" : "press GotoMainMenu");
  return Special::None;
}

void Chaos::Pick(const nlohmann::ordered_json& state, std::vector<std::string>& lines) {
  int w = 1080, h = 1920;
  const auto screen = state.find("screen");
  if (screen != state.end() && screen->is_array() && screen->size() == 2) {
    w = (*screen)[0].get<int>();
    h = (*screen)[1].get<int>();
  }
  const auto scene = state.find("scene");
  const bool inPlay = scene != state.end() && scene->is_number_integer() && *scene == 1;
  // With no restart or leave left, a popup's buttons are not touched.
  const bool untouchable = _resets <= 0 && !std::string(CurrentPopup(state)).empty();
  const auto touchAnywhere = [&] {
    if (untouchable) return;
    lines.push_back("touch " + Num(_rng.Unit() * (w + 400) - 200) + " " +
                    Num(_rng.Unit() * (h + 400) - 200));
  };
  // Cells are the play scene's: elsewhere a tap is a touch anywhere.
  const auto tapAnywhere = [&] {
    // The driver takes cells from -10 to 19: off the board on every side.
    if (!inPlay || untouchable) return touchAnywhere();
    lines.push_back("tap " + std::to_string(_rng.Below(30) - 10) + " " +
                    std::to_string(_rng.Below(30) - 10));
  };
  switch (_rng.Below(20)) {
    case 0:
    case 1:
    case 2:
      tapAnywhere();
      break;
    case 3:
    case 4:
    case 5:
      // On the board: blocks, empty cells, highlighted ones, blocks on their way.
      if (!inPlay || untouchable) {
        touchAnywhere();
        break;
      }
      lines.push_back("tap " + std::to_string(_rng.Below(10)) + " " +
                      std::to_string(_rng.Below(10)));
      break;
    case 6:
    case 7:
      touchAnywhere();
      break;
    case 8:
      // Several finished touches in one frame: only the first may act.
      for (int i = 0, n = 2 + _rng.Below(3); i < n; ++i) tapAnywhere();
      break;
    case 9:
    case 10:
      lines.emplace_back("key back");
      break;
    case 11:
    case 12:
      if (inPlay) {
        lines.emplace_back(_rng.Below(6) ? "press OnPauseButton" : "press OnSoundToggle");
      } else {
        // The title's other buttons: settings, the game services' screens, sound, quit.
        static constexpr const char* kTitle[] = {
            "press OnSettingsButton", "press OnRankingButton", "press OnAchievementButton",
            "press OnInfoButton",     "press OnSoundToggle",   "press OnQuitButton"};
        lines.emplace_back(kTitle[_rng.Below(6)]);
      }
      break;
    case 13:
      lines.emplace_back(inPlay && _rng.Below(2) ? "press closeCurrentPopup"
                                                 : "press OnHiddenButton");
      break;
    case 14:
      if (_backgroundFor < 0) {
        lines.emplace_back("pause 1");
        _backgroundFor = 1 + _rng.Below(180);
      }
      break;
    case 15: {
      const Size s = kScreens[_rng.Below(static_cast<int>(sizeof kScreens / sizeof kScreens[0]))];
      lines.push_back("screen " + std::to_string(s.w) + " " + std::to_string(s.h));
      _screenFor = 1 + _rng.Below(240);
      _screenZero = s.w == 0 || s.h == 0;
      break;
    }
    case 16:
    case 17: {
      static constexpr const char* kLong[] = {"frame 0.3", "frame 0.3", "frame 1", "frame 10",
                                              "frame 0.0001"};
      lines.emplace_back(kLong[_rng.Below(5)]);
      break;
    }
    default:
      // A pause popup opened and closed again at once (at the title: the quit prompt).
      lines.emplace_back(inPlay ? "press OnPauseButton" : "press OnQuitButton");
      lines.emplace_back(inPlay ? "press closeCurrentPopup" : "press OnQuitCancelButton");
      break;
  }
}

}  // namespace soak
