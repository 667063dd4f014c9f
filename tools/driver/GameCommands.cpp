/*
 * Lets a script set up and play a game through the driver, and reports how the game stands. The
 * commands choose the mode, lay out a board or queue a tap for the next frame; each returns an
 * error text, or nullopt when it worked. A separate state part describes the mode, the play scene
 * and the current popup after the fact, and a hook on the popup manager turns popups opening and
 * closing into events.
 */
#include <string>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "frontend/PopupManager.h"
#include "play/Main.h"
#include "tools/driver/Driver.h"

namespace driver {

namespace {

const char* PopupStateName(PopupManager::State state) {
  switch (state) {
    case PopupManager::State::Idle:
      return "idle";
    case PopupManager::State::Shown:
      return "shown";
    case PopupManager::State::Swapping:
      return "swapping";
    case PopupManager::State::Closing:
      return "closing";
  }
  return "idle";
}

// The `board` argument: exactly ten rows of ten characters, top row first, separated by '/'.
std::optional<board::Grid> ParseBoard(const std::string& text, std::string& error) {
  // Rows are cut at each '/' and checked as they come, so the error names the first bad one.
  // Nothing reaches the scene from here: the caller replaces the board only when the whole text
  // has parsed.
  board::Grid grid;
  int row = 0;
  size_t start = 0;
  while (true) {
    const size_t slash = text.find('/', start);
    const std::string line =
        text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Tested before the row's length, so a '/' after the tenth row is reported as too many rows
    // and not as an empty row.
    if (row >= Main::HEIGHT) {
      error = "board: more than ten rows";
      return std::nullopt;
    }
    if (line.size() != static_cast<size_t>(Main::WIDTH)) {
      error = "board: row " + std::to_string(row + 1) + " has " + std::to_string(line.size()) +
              " characters, not ten";
      return std::nullopt;
    }
    // The text runs from the top down while y counts up from the bottom: the first row (row 0)
    // fills y = 9 and the tenth fills y = 0.
    const int y = Main::HEIGHT - 1 - row;
    for (int x = 0; x < Main::WIDTH; ++x) {
      const char c = line[static_cast<size_t>(x)];
      if (c == '.') continue;
      if (c < '0' || c > '4') {
        error = std::string("board: '") + c + "' is not a colour number 0-4 or '.'";
        return std::nullopt;
      }
      grid.Set(x, y, static_cast<int8_t>(c - '0'));
    }
    ++row;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // Too many rows were refused in the loop, so a mismatch here means too few.
  if (row != Main::HEIGHT) {
    error = "board: " + std::to_string(row) + " rows, not ten";
    return std::nullopt;
  }
  return grid;
}

Json PlayState(const Main& m) {
  Json rows = Json::array();
  Json selected = Json::array();
  // Written in the form the `board` command reads, top row first, so joining these rows with '/'
  // gives an argument that lays out the same colours.
  for (int y = Main::HEIGHT - 1; y >= 0; --y) {
    std::string line;
    for (int x = 0; x < Main::WIDTH; ++x) {
      const Block* b = m.BlockAt(x, y);
      line += b ? static_cast<char>('0' + b->colorType) : '.';
    }
    rows.push_back(line);
  }
  // Listed column by column from the bottom up, as [x, y] pairs in board coordinates, unlike the
  // rows above, which start at the top.
  for (int x = 0; x < Main::WIDTH; ++x) {
    for (int y = 0; y < Main::HEIGHT; ++y) {
      const Block* b = m.BlockAt(x, y);
      if (b && b->state() != Block::STATE_NORMAL) selected.push_back({x, y});
    }
  }
  Json p = Json::object();
  p["score"] = m.flow().score();
  p["increaseScore"] = m.flow().pending();
  p["bestScore"] = m.flow().bestScore();
  p["scoreNewRecord"] = m.flow().scoreNewRecord();
  p["currentStage"] = m.flow().currentStage();
  p["targetScore"] = m.flow().targetScore();
  p["stageCleared"] = m.flow().stageCleared();
  p["stageStartScore"] = m.flow().stageStartScore();
  p["remainMoves"] = m.flow().remainMoves();
  p["remainTime"] = m.flow().remainTime();
  p["timedGameStarted"] = m.flow().timedGameStarted();
  p["userInputEnabled"] = m.userInputEnabled();
  p["onProcessing"] = m.onProcessing();
  p["finished"] = m.flow().finished();
  p["gameOver"] = m.flow().gameOver();
  p["retryRemained"] = m.flow().retryRemained();
  p["adCalled"] = m.adCalled();
  p["board"] = std::move(rows);
  p["selected"] = std::move(selected);
  return p;
}

}  // namespace

void RegisterGameCommands(Driver& driver) {
  // Sets a static of the play controller, so no play scene has to be loaded.
  driver.AddCommand("mode", [](const Args& a, Json&) -> std::optional<std::string> {
    if (a.size() != 1) return "usage: mode " + ModeOptionList(false);
    const std::optional<GameMode> mode = ModeFromOption(a[0]);
    if (!mode) return "mode: unknown mode \"" + a[0] + "\" (" + ModeOptionList(true) + ")";
    Main::SetGameMode(*mode);
    return std::nullopt;
  });

  driver.AddCommand("continue", [](const Args& a, Json&) -> std::optional<std::string> {
    if (a.size() != 1 || (a[0] != "0" && a[0] != "1")) return std::string("usage: continue 0|1");
    Main::SetContinueMode(a[0] == "1");
    return std::nullopt;
  });

  driver.AddCommand("board", [](const Args& a, Json&) -> std::optional<std::string> {
    if (a.size() != 1) return std::string("usage: board R9/R8/.../R0 (ten rows, top row first)");
    Main* m = Main::Current();
    if (!m) return std::string("board: the play scene is not loaded");
    std::string error;
    const std::optional<board::Grid> grid = ParseBoard(a[0], error);
    // A board that doesn't parse leaves the current one as it was.
    if (!grid) return error;
    m->ReplaceBoard(*grid);
    return std::nullopt;
  });

  driver.AddCommand("tap", [&driver](const Args& a, Json&) -> std::optional<std::string> {
    if (a.size() != 2) return std::string("usage: tap X Y");
    // A little beyond the board on every side, so that taps just off it can be tried.
    const auto x = Driver::ParseInt(a[0], -Main::WIDTH, 2 * Main::WIDTH - 1);
    // For a board ten cells high this accepts -10 to 19, the range the message below quotes.
    const auto y = Driver::ParseInt(a[1], -Main::HEIGHT, 2 * Main::HEIGHT - 1);
    if (!x || !y) return std::string("tap: X and Y must be whole numbers from -10 to 19");
    const Main* m = Main::Current();
    if (!m) return std::string("tap: the play scene is not loaded");
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return std::string("tap: the scene has no camera");
    // Mapped with the camera the next frame draws: after a `screen` the scene refits first.
    if (cam->fitToScreen) cam->fitToScreen();
    const float half = Main::BLOCK_SIZE / 2;
    // CellPosition gives the cell's lower-left corner; half a block each way moves the point to
    // the middle, clear of the neighbouring cells.
    const eng::Vec3 centre =
        m->CellPosition(static_cast<int>(*x), static_cast<int>(*y)) + eng::Vec3{half, half, 0};
    const eng::Vec2 p = cam->WorldToScreenPoint(centre);
    eng::Input::Frame& next = driver.backend().next;
    next.touches.push_back({p, true});
    // Several taps before one frame each add a touch, but the single mouse release keeps the place
    // of the first.
    if (!next.mouseUp) {
      next.mouseUp = true;
      next.mouse = p;
    }
    return std::nullopt;
  });

  RegisterGameState(driver);

  // The hook is static and refers to this driver, so the cleanup below has to clear it before the
  // driver is gone.
  PopupManager::onPopupEvent = [&driver](const eng::GameObject& pop, bool shown) {
    driver.AddEvent("popup", {{"name", pop.name}, {"action", shown ? "show" : "close"}});
  };
  driver.AddCleanup([] { PopupManager::onPopupEvent = nullptr; });
}

void RegisterGameState(Driver& driver) {
  // `play` and `popup` are added only while their objects exist, so a reader must expect either
  // key to be absent. RegisterGameCommands already registers this part.
  driver.AddStatePart([](Json& s) {
    s["gameMode"] = ModeInfo(Main::gameMode()).name;
    s["continueMode"] = Main::continueMode();
    if (const Main* m = Main::Current()) s["play"] = PlayState(*m);
    if (const PopupManager* pm = PopupManager::instance.get()) {
      const eng::GameObject* cur = pm->currentPopup.get();
      s["popup"] = {{"current", cur ? Json(cur->name) : Json(nullptr)},
                    {"state", PopupStateName(pm->state())}};
    }
  });
}

}  // namespace driver
