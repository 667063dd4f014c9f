#include "tools/soak/Chaos.h"

#include <string>

namespace soak {

namespace {

constexpr double kChance[Chaos::kMaxLevel + 1] = {0.0, 0.02, 0.08, 0.25};

struct Size {
  int w;
  int h;
};
// Phones, a desktop window, slivers, nothing at all, and the driver's largest.
constexpr Size kScreens[] = {{0, 0},       {0, 1920},    {1080, 0},    {1, 1},         {240, 320},
                             {1920, 1080}, {1080, 2400}, {1536, 2048}, {16384, 16384}, {720, 1280}};

std::string Num(double v) { return std::to_string(v); }

}  // namespace

Chaos::Chaos(int level, uint64_t seed)
    : _rng(seed),
      _chance(kChance[level < 0           ? 0
                      : level > kMaxLevel ? kMaxLevel
                                          : level]) {}

void Chaos::Act(const nlohmann::json& state, std::vector<std::string>& lines) {
  if (_backgroundFor >= 0 && _backgroundFor-- == 0) lines.emplace_back("pause 0");
  if (_screenFor >= 0 && _screenFor-- == 0) {
    lines.emplace_back("screen 1080 1920");
    _screenZero = false;
  }
  if (_chance > 0 && _rng.Unit() < _chance) Pick(state, lines);
}

void Chaos::Pick(const nlohmann::json& state, std::vector<std::string>& lines) {
  int w = 1080, h = 1920;
  const auto screen = state.find("screen");
  if (screen != state.end() && screen->is_array() && screen->size() == 2) {
    w = (*screen)[0].get<int>();
    h = (*screen)[1].get<int>();
  }
  const auto tapAnywhere = [&] {
    // The driver takes cells from -10 to 19: off the board on every side.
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
      lines.push_back("tap " + std::to_string(_rng.Below(10)) + " " +
                      std::to_string(_rng.Below(10)));
      break;
    case 6:
    case 7:
      lines.push_back("touch " + Num(_rng.Unit() * (w + 400) - 200) + " " +
                      Num(_rng.Unit() * (h + 400) - 200));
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
      lines.emplace_back("press OnPauseButton");
      break;
    case 13:
      lines.emplace_back(_rng.Below(2) ? "press closeCurrentPopup" : "press OnHiddenButton");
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
      // A pause popup opened and closed again at once.
      lines.emplace_back("press OnPauseButton");
      lines.emplace_back("press closeCurrentPopup");
      break;
  }
}

}  // namespace soak
