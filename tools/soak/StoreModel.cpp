/*
 * Checks the protected store that each frame's state carries against the store of the frame
 * before, held in `_last`, and returns a message for the first rule broken. Begin sets that
 * baseline, AfterFrame compares and moves it on, and AfterRelaunch does the same across a new
 * launch, where the stored values themselves must agree. So Begin has to come first, and a skipped
 * frame would merge two changes into one. A change passes only if the game given with the frame
 * accounts for it.
 */
#include "tools/soak/StoreModel.h"

#include <algorithm>

#include "play/GameModes.h"
#include "play/SavedRun.h"

namespace soak {

namespace {

constexpr const char* kLastStage = "classic_lastStage";
constexpr const char* kLastScore = "classic_lastScore";

// A value that is not an integer reads as absent, so the checks below treat a key that changed
// type like one that was removed.
std::optional<int> Value(const StoreModel::Json& store, std::string_view key) {
  const auto it = store.find(key);
  if (it == store.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int>();
}

std::string Shown(std::optional<int> v) { return v ? std::to_string(*v) : "absent"; }

// AfterRelaunch uses this to pass over the saved run's keys, which may differ after a launch.
bool IsRunKey(const std::string& key) {
  const auto& keys = SavedRun::Keys();
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The saved run the store holds, nullopt when it holds none; `error` says what is wrong
// with one that does not decode.
std::optional<SavedRun> RunOf(const StoreModel::Json& store, std::string& error) {
  // No marker means no run, and `error` stays untouched. Callers must therefore look at `error` as
  // well, since an empty result alone does not tell a missing run from one that failed to decode.
  if (!store.contains(SavedRun::kMarkerKey)) return std::nullopt;
  return SavedRun::Decode([&store](std::string_view key) { return Value(store, key); }, &error);
}

// Compares the integer readings key by key, so a key absent on both sides counts as unchanged.
bool RunChanged(const StoreModel::Json& a, const StoreModel::Json& b) {
  for (std::string_view key : SavedRun::Keys()) {
    if (Value(a, key) != Value(b, key)) return true;
  }
  return false;
}

// "[New Score] : before -> after" among the frame's log lines.
bool Logged(const StoreModel::Json& events, int before, int after) {
  if (!events.is_array()) return false;
  // The whole text must match: with 0 before and 120 after, only "[New Score] : 0 -> 120" counts.
  const std::string line =
      "[New Score] : " + std::to_string(before) + " -> " + std::to_string(after);
  for (const auto& e : events) {
    if (e.value("t", "") == "log" && e.value("text", "") == line) return true;
  }
  return false;
}

}  // namespace

const char* StoreModel::BestKey(const std::string& mode) {
  for (const GameModeInfo& m : kGameModes) {
    // data() drops the length, so the table's keys must be null-terminated and outlive the
    // caller's use of the pointer.
    if (m.name == mode) return m.bestScoreKey.data();
  }
  return "";
}

int StoreModel::Best(const std::string& mode) const {
  return Value(_last, BestKey(mode)).value_or(0);
}

// Looks for the marker only; a run that would not decode still counts as saved.
bool StoreModel::HasSavedRun() const { return _last.contains(SavedRun::kMarkerKey); }

std::optional<std::string> StoreModel::Begin(const Json& prefs) {
  const auto it = prefs.find("protected");
  // `_last` keeps its old value on this path, so the next comparison still has a baseline.
  if (it == prefs.end() || !it->is_object()) return std::string("state: prefs.protected missing");
  _last = *it;
  return std::nullopt;
}

std::optional<std::string> StoreModel::AfterFrame(const Json& prefs, const Json& events,
                                                  const Game* game) {
  const auto it = prefs.find("protected");
  if (it == prefs.end() || !it->is_object()) return std::string("state: prefs.protected missing");
  const Json& now = *it;
  std::optional<std::string> why;

  for (const GameModeInfo& row : kGameModes) {
    const std::string mode(row.name);
    const char* key = BestKey(mode);
    const std::optional<int> before = Value(_last, key), after = Value(now, key);
    if (before == after) continue;
    const std::string what =
        std::string("store: ") + key + " went from " + Shown(before) + " to " + Shown(after);
    // A record that disappears counts as a fall. A first record is measured against 0, so absent
    // to 120 passes this test and goes on to the next two.
    if (!after || *after < before.value_or(0)) {
      why = what + ": a best score never falls";
    } else if (!game || game->mode != mode ||
               (*after != game->total && *after != game->previousTotal && *after != game->score)) {
      why = what + (game ? ", while the " + game->mode + " game has " +
                               std::to_string(game->total) + " points"
                         : " with no game in play");
    } else if (!Logged(events, before.value_or(0), *after)) {
      why = what + " with no \"[New Score]\" line";
    }
    // Stops at the first fault, and the checks below are skipped once `why` is set, so a later one
    // cannot overwrite it.
    if (why) break;
  }

  // The two keys are judged as a pair: a change in either one has both checked again.
  const std::optional<int> stage = Value(now, kLastStage), last = Value(now, kLastScore);
  if (!why && (stage != Value(_last, kLastStage) || last != Value(_last, kLastScore))) {
    const std::string what = std::string("store: ") + kLastStage + " / " + kLastScore + " became " +
                             Shown(stage) + " / " + Shown(last);
    if (!stage && !last) {
      // Only the title scene forgets them, when a player declines to continue.
      if (game) why = what + " in the play scene";
    } else if (!stage || !last || *stage < 1 || *last < 0) {
      // Reached when just one of the two is present or a number is out of range. The presence
      // tests come first because the dereferences here and in the next branch rely on them.
      why = what + ": not a stage and its start score";
    } else if (!game || game->mode != "Classic" || *stage != game->stage ||
               (*last != game->score && *last != game->total && *last != game->previousTotal &&
                *last != game->stageStartScore)) {
      why =
          what + (game ? ", while the " + game->mode + " game plays stage " +
                             std::to_string(game->stage) + " with " + std::to_string(game->total) +
                             " points (it began with " + std::to_string(game->stageStartScore) + ")"
                       : " with no game in play");
    }
  }

  if (!why && RunChanged(_last, now)) {
    std::string error;
    // A run that was removed gives neither a run nor an error and passes in any scene. For a
    // present one, take a Classic game on stage 3 with total 450 and previousTotal 420: a run of
    // stage 3 with 420 passes, one with 400 fails unless endedTotal is 400.
    const std::optional<SavedRun> run = RunOf(now, error);
    if (!error.empty()) {
      why = "store: the saved run does not read back: " + error;
    } else if (run && (!game || game->mode != "Classic" || run->stage != game->stage ||
                       (run->score != game->total && run->score != game->previousTotal &&
                        run->score != game->endedTotal))) {
      why = "store: a run of stage " + std::to_string(run->stage) + " with " +
            std::to_string(run->score) + " points was saved" +
            (game ? " while the " + game->mode + " game plays stage " +
                        std::to_string(game->stage) + " with " + std::to_string(game->total)
                  : " with no game in play");
    }
  }
  // Moves on even after a fault, so one bad change is reported once and not again on every later
  // frame.
  _last = now;
  return why;
}

std::optional<std::string> StoreModel::AfterRelaunch(const Json& prefs) {
  const auto it = prefs.find("protected");
  if (it == prefs.end() || !it->is_object()) return std::string("state: prefs.protected missing");
  const Json& now = *it;
  std::optional<std::string> why;
  // Everything the last launch held and the going-to-background save leaves alone.
  const auto same = [&](const Json& a, const Json& b) -> std::optional<std::string> {
    // Compares whole JSON values here, not integer readings, so a changed type or a non-integer
    // entry is noticed too.
    for (const auto& [key, value] : a.items()) {
      if (IsRunKey(key) || key == kLastStage || key == kLastScore) continue;
      const auto other = b.find(key);
      if (other == b.end() || *other != value) {
        return "relaunch: the store's " + key + " was " + value.dump() + ", it reads " +
               (other == b.end() ? std::string("absent") : other->dump());
      }
    }
    return std::nullopt;
  };
  why = same(_last, now);
  // The first pass finds entries lost or altered; the reverse pass can then only find ones that
  // are new.
  if (!why) why = same(now, _last);
  if (!why) {
    std::string error;
    const std::optional<SavedRun> run = RunOf(now, error);
    // The pair may stay as it was or move to what the saved run names. If the last launch left 3 /
    // 500, then 4 / 900 passes only with a run whose stage is 4 and whose stageStartScore is 900.
    const std::optional<int> stage = Value(now, kLastStage), last = Value(now, kLastScore);
    if (!error.empty()) {
      why = "relaunch: the saved run does not read back: " + error;
    } else if ((stage != Value(_last, kLastStage) || last != Value(_last, kLastScore)) &&
               (!run || stage != run->stage || last != run->stageStartScore)) {
      why = std::string("relaunch: ") + kLastStage + " / " + kLastScore + " read " + Shown(stage) +
            " / " + Shown(last) + " where the last launch left " + Shown(Value(_last, kLastStage)) +
            " / " + Shown(Value(_last, kLastScore));
    }
  }
  _last = now;
  return why;
}

}  // namespace soak
