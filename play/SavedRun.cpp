/*
 * Turns a run into sixteen keyed integers and back. Encode lists the plain fields, then one packed
 * integer per board column, then the marker. Decode fetches all the keys through the caller's
 * lookup before judging any of them, then checks format, stage, target, scores, flag and columns
 * in that order, and gives up at the first value that does not fit. Both sides find their keys by
 * position in Keys().
 */
#include "play/SavedRun.h"

namespace {

// Ten cells of three bits take 30 bits, so a packed column is never negative in an int32_t; four
// bits per cell would not fit.
constexpr int kBitsPerCell = 3;
constexpr int32_t kCellMask = (1 << kBitsPerCell) - 1;

// Positions in Keys(), so the two must keep the same order. Column x is reached as kColumn0 + x,
// which needs the columns to stay together and in sequence.
enum KeyIndex {
  kMarker,
  kStage,
  kTarget,
  kScore,
  kStageStart,
  kCleared,
  kColumn0,
};

void Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

const std::array<std::string_view, 16>& SavedRun::Keys() {
  static const std::array<std::string_view, 16> keys = {
      kMarkerKey,
      "ClassicGameData_stage",
      "ClassicGameData_target",
      "ClassicGameData_score",
      "ClassicGameData_stageStartScore",
      "ClassicGameData_stageCleared",
      "ClassicGameData_column0",
      "ClassicGameData_column1",
      "ClassicGameData_column2",
      "ClassicGameData_column3",
      "ClassicGameData_column4",
      "ClassicGameData_column5",
      "ClassicGameData_column6",
      "ClassicGameData_column7",
      "ClassicGameData_column8",
      "ClassicGameData_column9",
  };
  return keys;
}

// Goes from the top row down, so that row 0 ends in the lowest bits. Colour 2 at the bottom with
// colour 0 on it gives codes 3 and 1, packed as 1 * 8 + 3 = 11.
int32_t SavedRun::EncodeColumn(const board::Grid& grid, int x) {
  int32_t value = 0;
  for (int y = board::HEIGHT - 1; y >= 0; --y) {
    const int color = grid.At(x, y);  // NOLINT(bugprone-signed-char-misuse): -1 is empty
    value = (value << kBitsPerCell) | (color == board::kEmpty ? 0 : color + 1);
  }
  return value;
}

// Cells are written as they are read, so a false return can leave the column partly filled; Decode
// then drops the whole run. The value 11 gives colours 2 and 0 from the bottom, while 8 is
// refused: its row 0 is empty and row 1 is not.
bool SavedRun::DecodeColumn(int32_t value, board::Grid& grid, int x) {
  if (value < 0 || value >= (1 << (kBitsPerCell * board::HEIGHT))) return false;
  bool emptyBelow = false;
  for (int y = 0; y < board::HEIGHT; ++y) {
    const int32_t code = (value >> (kBitsPerCell * y)) & kCellMask;
    if (code > board::kColorCount) return false;
    if (code == 0) {
      emptyBelow = true;
      grid.Set(x, y, board::kEmpty);
      continue;
    }
    if (emptyBelow) return false;  // a block floating above a gap
    grid.Set(x, y, static_cast<int8_t>(code - 1));
  }
  return true;
}

std::vector<std::pair<std::string_view, int32_t>> SavedRun::Encode() const {
  const auto& keys = Keys();
  std::vector<std::pair<std::string_view, int32_t>> out;
  out.reserve(keys.size());
  out.emplace_back(keys[kStage], stage);
  out.emplace_back(keys[kTarget], targetScore);
  out.emplace_back(keys[kScore], score);
  out.emplace_back(keys[kStageStart], stageStartScore);
  out.emplace_back(keys[kCleared], stageCleared ? 1 : 0);
  for (int x = 0; x < board::WIDTH; ++x) {
    out.emplace_back(keys[static_cast<size_t>(kColumn0) + static_cast<size_t>(x)],
                     EncodeColumn(board, x));
  }
  out.emplace_back(keys[kMarker], kFormat);
  return out;
}

std::optional<SavedRun> SavedRun::Decode(const Lookup& lookup, std::string* error) {
  const auto& keys = Keys();
  std::array<int32_t, 16> v{};
  for (size_t i = 0; i < keys.size(); ++i) {
    // Calling an empty std::function would throw, so without a lookup the first key counts as
    // missing.
    const std::optional<int32_t> value = lookup ? lookup(keys[i]) : std::nullopt;
    if (!value) {
      Fail(error, std::string(keys[i]) + " is missing");
      return std::nullopt;
    }
    v[i] = *value;
  }
  if (v[kMarker] != kFormat) {
    Fail(error, "format " + std::to_string(v[kMarker]) + " is not " + std::to_string(kFormat));
    return std::nullopt;
  }
  SavedRun run;
  run.stage = v[kStage];
  run.targetScore = v[kTarget];
  run.score = v[kScore];
  run.stageStartScore = v[kStageStart];
  if (run.stage < 1 || run.stage > kMaxStage) {
    Fail(error, "stage " + std::to_string(run.stage) + " is out of range");
    return std::nullopt;
  }
  // The stage range is checked first, so the target is computed only for stages where it fits in
  // 32 bits.
  if (run.targetScore != board::getTargetScore(run.stage)) {
    Fail(error, "target " + std::to_string(run.targetScore) + " is not stage " +
                    std::to_string(run.stage) + "'s");
    return std::nullopt;
  }
  // Together these also rule out a negative score.
  if (run.stageStartScore < 0 || run.score < run.stageStartScore) {
    Fail(error, "scores " + std::to_string(run.stageStartScore) + " -> " +
                    std::to_string(run.score) + " are out of range");
    return std::nullopt;
  }
  if (v[kCleared] != 0 && v[kCleared] != 1) {
    Fail(error, "stage-cleared flag " + std::to_string(v[kCleared]) + " is not 0 or 1");
    return std::nullopt;
  }
  run.stageCleared = v[kCleared] == 1;
  // Only this direction is refused: a score at or above the target with the flag still 0 is
  // accepted.
  if (run.stageCleared && run.score < run.targetScore) {
    Fail(error, "stage marked cleared below its target");
    return std::nullopt;
  }
  bool emptyColumn = false;
  for (int x = 0; x < board::WIDTH; ++x) {
    const int32_t column = v[static_cast<size_t>(kColumn0) + static_cast<size_t>(x)];
    if (!DecodeColumn(column, run.board, x)) {
      Fail(error, "column " + std::to_string(x) + " (" + std::to_string(column) +
                      ") is not a column of blocks");
      return std::nullopt;
    }
    // Empty columns close up towards the left, so none stands left of a filled one.
    if (emptyColumn && column != 0) {
      Fail(error, "column " + std::to_string(x) + " stands right of an empty column");
      return std::nullopt;
    }
    // A filled cell has a code of at least 1, so 0 means the whole column is empty. Ten such
    // columns pass, as a board not yet laid out.
    emptyColumn = column == 0;
  }
  return run;
}

bool SavedRun::operator==(const SavedRun& other) const {
  return stage == other.stage && targetScore == other.targetScore && score == other.score &&
         stageStartScore == other.stageStartScore && stageCleared == other.stageCleared &&
         board == other.board;
}
