#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

// One store's file, the handling every store shares (the two preference stores and the audio
// settings): reading its JSON object, keeping a damaged file aside so that no save can
// destroy it, and saving. A store reaches its file only through this class, and this class
// reaches it only through the StoreMedium.
//
// A file that can't be read now (permissions, I/O) is not damaged: the store keeps its values
// in memory and leaves the file alone. In a read-only folder the store reads what is there
// and keeps changes in memory.
class PrefsFile {
 public:
  // `tag` starts the log lines ("prefs", "audio").
  explicit PrefsFile(std::string tag) : _tag(std::move(tag)) {}

  // Opens `file` and returns its object: empty when there is none or it can't be used (one
  // line then). nullopt: the store lives in memory by choice.
  nlohmann::json Open(std::optional<std::filesystem::path> file);
  // Memory only from now on, because of `problem` (already logged by the caller).
  void KeepInMemory(std::string problem);

  // Some entries of the object just read made no sense and read as absent (`what` says so):
  // the original is kept aside for the player, and `kept` (the rest) replaces it at once.
  void Reject(const nlohmann::json& kept, const std::vector<std::string>& keys,
              std::string_view what);

  // Something changed since the last save: the whole object (a save writes it as it is) ...
  void Changed() {
    _changed = true;
    _whole = true;
  }
  // ... or the entry `key` (set or removed).
  void Changed(std::string key) {
    _changed = true;
    _changedKeys.insert(std::move(key));
  }
  // On a medium other runs write at the same time (the browser's tabs), a save merges: the
  // entries this store changed since it last read or saved replace the file's, the rest are
  // the file's as it is now. An entry named here keeps the higher of the two numbers (its
  // own, or the "value" of an object entry).
  void KeepHighest(std::string key) { _highest.insert(std::move(key)); }
  // Writes the object `build` makes, if anything changed. False when the values do not reach
  // the file (the reason is logged, or is `problem()`). After a merge, `adopt` gets the
  // object written, so that the store holds what the other writers stored too.
  bool Save(const std::function<nlohmann::json()>& build,
            const std::function<void(const nlohmann::json&)>& adopt = {});

  const std::optional<std::filesystem::path>& file() const { return _file; }
  // Why this store's values do not reach a file (empty: they do, or it is memory-only by
  // choice).
  const std::string& problem() const { return _problem; }

  // A 32-bit integer, or nullopt for any other JSON value.
  static std::optional<int> ToInt(const nlohmann::json& value);
  // Keys and strings are written into JSON, which holds only valid UTF-8.
  static bool IsValidText(std::string_view text);
  static bool IsValidKey(std::string_view key) { return IsValidText(key); }
  // A key fit for a log line, whatever bytes a hand-edited file put in it.
  static std::string Quote(std::string_view key);
  // The first few keys, quoted and comma-separated, with a count of the rest.
  static std::string QuoteList(const std::vector<std::string>& keys);
  static std::string Dump(const nlohmann::json& object);

 private:
  // Moves the file aside, logging `reason` and where it went. False (logged): it stays, and
  // the store must not save over it.
  bool KeepAside(std::string_view reason, bool leaveInPlace);

  std::string _tag;
  std::optional<std::filesystem::path> _file;
  std::string _problem;
  bool _writable = true;
  bool _stuck = false;  // a damaged file could not be moved aside: never save over it
  bool _changed = false;
  bool _whole = false;
  std::set<std::string, std::less<>> _changedKeys;
  std::set<std::string, std::less<>> _highest;
};

}  // namespace eng
