#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/prefs/PrefsFile.h"

namespace eng {

// The plain key-value store: integers, floats and strings by key, one JSON file in the data
// folder, saved by atomic replace. Without a file (no data folder) it lives in memory.
class PlainPrefs {
 public:
  using Value = std::variant<int, float, std::string>;

  // Reads `file` (absent: starts empty; damaged: kept aside, starts empty, one error line;
  // unreadable or in a read-only folder: see PrefsFile). nullopt: memory only.
  void Open(std::optional<std::filesystem::path> file);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  // False (and an error line) when the key or value was refused.
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  // Writes the file if anything changed; false when the values do not reach it (an error
  // line, or `problem()`).
  bool Save();
  const std::string& problem() const { return _file.problem(); }

  const std::map<std::string, Value, std::less<>>& values() const { return _values; }

 private:
  PrefsFile _file{"prefs"};
  std::map<std::string, Value, std::less<>> _values;
};

}  // namespace eng
