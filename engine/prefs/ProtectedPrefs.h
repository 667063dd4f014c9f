#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/prefs/PrefsFile.h"

namespace eng {

// The tamper-resistant integer store. Every value is stored with a keyed MAC; the key is made
// at random on first use and kept beside the store with owner-only permissions (a key file
// others can read is made owner-only, with one line). A value whose check fails reads as
// absent (one error line); a damaged file is kept aside. Without a usable key the values are
// kept in memory and the files are left alone.
class ProtectedPrefs {
 public:
  // `file` is the store, `keyFile` its MAC key. nullopt: memory only.
  void Open(std::optional<std::filesystem::path> file,
            std::optional<std::filesystem::path> keyFile);

  // Where the MAC answers later (the browser), starts checking what `file` holds under the key
  // in `keyFile`, so that Open, once KeyedMac is ready, finds each value's check done. A
  // missing or damaged file or key prepares nothing (Open then finds it so).
  static void PrepareChecks(const std::filesystem::path& file,
                            const std::filesystem::path& keyFile);

  bool HasKey(std::string_view key) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  // False (and an error line) when the key was refused.
  bool SetInt(std::string_view key, int value);
  void DeleteKey(std::string_view key);
  // False when the values do not reach the file (an error line, or `problem()`). Where the
  // MAC answers later and a changed value's tag is still being computed, the file is written
  // as soon as it is known (a few milliseconds), and Save answers true.
  bool Save();
  const std::string& problem() const { return _file.problem(); }

  const std::map<std::string, int, std::less<>>& values() const { return _values; }
  // Where other runs save at the same time (the browser's tabs), `key` keeps the higher of
  // its value and theirs (a best score).
  void KeepHighest(std::string key);

 private:
  void SaveWhenReady();
  // The entries a save found stored (another tab's among them) become this store's values.
  void TakeMerged(const nlohmann::json& merged);
  // The value of a stored entry whose check holds, else nullopt.
  std::optional<int> Checked(const std::string& key, const nlohmann::json& entry) const;

  PrefsFile _file{"prefs"};
  std::map<std::string, int, std::less<>> _values;
  std::string _key;           // raw MAC key bytes; empty in memory-only mode
  bool _saveWaiting = false;  // a save waits for tags being computed
  bool _retried = false;      // and asked for the missing ones already
};

}  // namespace eng
