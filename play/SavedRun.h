#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/BoardRules.h"

// A Classic run in play, as the protected store keeps it between launches: the stage, its
// target, the score (counted and still to come), the score the stage began with, whether
// the target has been reached, and the board. Everything is a 32-bit integer; the marker key
// "ClassicGameData" carries the format version.
//
// Pure: no store and no engine here, so that a test or a fuzzer can feed it any values.
struct SavedRun {
  int32_t stage = 1;
  int32_t targetScore = 0;
  int32_t score = 0;
  int32_t stageStartScore = 0;
  bool stageCleared = false;
  // An empty board: the stage's board was still to be laid out when the run was saved.
  board::Grid board;

  static constexpr std::string_view kMarkerKey = "ClassicGameData";
  static constexpr int32_t kFormat = 1;
  // The highest stage whose target still fits in 32 bits.
  static constexpr int32_t kMaxStage = 715829;

  // Every key the run is kept under, the marker first.
  static const std::array<std::string_view, 16>& Keys();

  // The (key, value) pairs to store, the marker last, so that a save cut short leaves no
  // marker.
  std::vector<std::pair<std::string_view, int32_t>> Encode() const;

  // `lookup` gives a stored value, or nullopt when the key is absent. nullopt (with the
  // reason in `error`) when a value is missing, out of range or contradicts another.
  using Lookup = std::function<std::optional<int32_t>(std::string_view key)>;
  static std::optional<SavedRun> Decode(const Lookup& lookup, std::string* error);

  // A column as one integer: three bits per cell from the bottom row up, 0 an empty cell,
  // colour c as c + 1.
  static int32_t EncodeColumn(const board::Grid& grid, int x);
  // False when the value holds a code above 5, bits above the tenth cell, or a block above
  // an empty cell.
  static bool DecodeColumn(int32_t value, board::Grid& grid, int x);

  bool operator==(const SavedRun& other) const;
};
