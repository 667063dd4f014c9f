#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

// The plain key-value store: integers, floats and strings by key, one JSON file in the data
// folder, saved by atomic replace. Without a file (no data folder) it lives in memory.
class PlainPrefs {
 public:
  using Value = std::variant<int, float, std::string>;

  // Reads `file` (absent: starts empty; damaged: kept aside, starts empty, one error line).
  // nullopt: memory only.
  void Open(std::optional<std::filesystem::path> file);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  // Writes the file if anything changed; false (and an error line) when it could not.
  bool Save();

  const std::map<std::string, Value, std::less<>>& values() const { return _values; }

 private:
  std::optional<std::filesystem::path> _file;
  std::map<std::string, Value, std::less<>> _values;
  bool _dirty = false;
  bool _stuck = false;  // a damaged file could not be moved aside: never save over it
};

}  // namespace eng
