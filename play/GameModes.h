#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "BuildConfig.h"
#include "engine/text/Marks.h"
#include "play/GameMode.h"

// What the HUD's mode number counts.
enum class ModeCounter : uint8_t { Target, Seconds, Moves, None };
// What ends a game of the mode.
enum class GameEnd : uint8_t { BoardCleared, OutOfTime, OutOfMoves };
// What follows a board once its bonus is counted: nothing (the board never ends), the end of
// the game, or the next stage of a run (a cleared target) or its failed stage (the retry
// offer, once a run, or the end of the run).
enum class AfterBoard : uint8_t { Nothing, EndGame, NextStageOrRetry };

// Everything that differs between the game modes. The set-up, the lay-out, the pop
// routine's end-of-pop rule, the frame loop, the scene's HUD, the driver and the window's
// options all read this table instead of asking which mode it is.
struct GameModeInfo {
  GameMode mode;
  std::string_view option;   // the name the driver's `mode` and the window's `--mode` take
  std::string_view name;     // as the driver's state reports it
  std::string_view caption;  // the HUD's caption beside the mode number
  ModeCounter counter;       // none: the HUD shows no mode group (the score takes its place)
  int32_t startNumber;       // seconds or moves a game starts with; 0 for the others
  bool stages;               // a run of stages with rising targets (the stage label shows)
  bool refills;              // popped cells are refilled, so the board never ends
  GameEnd end;
  // The stage intro's three lines (messages); "{stage}" and "{number}" stand for the stage
  // and the mode number. A mode whose lines are all empty has no intro; the third line slides in
  // only when it has text.
  std::array<std::string_view, 3> banner;
  std::string_view bestScoreKey;  // in the protected store
  const char* leaderboardId;      // a configuration value of the build
  int icon;                       // the mode icon's picture number (0: none)
  // The title scene's mode picker: the button's object, the caption on its plate (the
  // statistics popup's, too) and the plate's colour when selected (0xRRGGBB); the
  // description line the picker shows for it.
  std::string_view buttonName;
  std::string_view buttonCaption;
  uint32_t plateColour;
  std::string_view description;
  std::string_view leaderboardTitle;  // what the platform's leaderboard screens call it
  AfterBoard afterBoard;              // what follows a board
  bool keepsRun;                      // a run in play is saved and may be continued
};

inline constexpr auto kGameModes = std::to_array<GameModeInfo>({
    {GameMode::Classic,
     "classic",
     "Classic",
     TR_NOOP("TARGET"),
     ModeCounter::Target,
     0,
     true,
     false,
     GameEnd::BoardCleared,
     {TR_NOOP("Stage : {stage}"), TR_NOOP("Target Score is"), "{number}"},
     "bestScore_classic",
     BP_LEADERBOARD_CLASSIC_ID,
     0,
     "ClassicButton",
     TR_NOOP("CLASSIC"),
     0x1D4FB5,
     TR_NOOP("CLASSIC - meet the stage target"),
     TR_NOOP("Classic"),
     AfterBoard::NextStageOrRetry,
     true},
    {GameMode::Timed,
     "timed",
     "Timed",
     TR_NOOP("TIME"),
     ModeCounter::Seconds,
     60,
     false,
     true,
     GameEnd::OutOfTime,
     {TR_NOOP("Get Ready"), TR_NOOP("{number} Seconds Left"), ""},
     "bestScore_timed",
     BP_LEADERBOARD_TIMED_ID,
     2,
     "TimedButton",
     TR_NOOP("TIMED"),
     0xB8460F,
     TR_NOOP("TIMED - 60 seconds"),
     TR_NOOP("Timed"),
     AfterBoard::Nothing,
     false},
    {GameMode::Move,
     "move",
     "Move",
     TR_NOOP("MOVES"),
     ModeCounter::Moves,
     40,
     false,
     true,
     GameEnd::OutOfMoves,
     {TR_NOOP("Get Ready"), TR_NOOP("{number} Moves Left"), ""},
     "bestScore_moves",
     BP_LEADERBOARD_MOVES_ID,
     3,
     "MovesButton",
     TR_NOOP("MOVES"),
     0x137A6E,
     TR_NOOP("MOVES - 40 moves"),
     TR_NOOP("Moves"),
     AfterBoard::Nothing,
     false},
    {GameMode::OneStage,
     "onestage",
     "OneStage",
     TR_NOOP("TARGET"),
     ModeCounter::None,
     0,
     false,
     false,
     GameEnd::BoardCleared,
     {"", "", ""},
     "bestScore_1stage",
     BP_LEADERBOARD_1STAGE_ID,
     4,
     "OneStageButton",
     TR_NOOP("1 STAGE"),
     0x5B2DB0,
     TR_NOOP("1 STAGE - play only 1 stage"),
     TR_NOOP("One Stage"),
     AfterBoard::EndGame,
     false},
});

// The row of `mode` (Classic's for a value outside the enumeration).
constexpr const GameModeInfo& ModeInfo(GameMode mode) {
  for (const GameModeInfo& m : kGameModes) {
    if (m.mode == mode) return m;
  }
  return kGameModes[0];
}
// The mode a driver or command-line name stands for.
constexpr std::optional<GameMode> ModeFromOption(std::string_view option) {
  for (const GameModeInfo& m : kGameModes) {
    if (m.option == option) return m.mode;
  }
  return std::nullopt;
}
// "classic|timed|move|onestage" (separator "|"), or "classic, timed, move or onestage".
std::string ModeOptionList(bool prose);
// A banner line (as the player's language words it) with its placeholders filled in.
std::string BannerLineText(std::string_view line, int stage, int number);
