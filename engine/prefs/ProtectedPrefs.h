#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The tamper-resistant integer store. Every value is stored with a keyed MAC; the key is made
// at random on first use and kept beside the store with owner-only permissions. A value whose
// check fails reads as absent (one error line); a damaged file is kept aside.
class ProtectedPrefs {
 public:
  // `file` is the store, `keyFile` its MAC key. nullopt: memory only.
  void Open(std::optional<std::filesystem::path> file,
            std::optional<std::filesystem::path> keyFile);

  bool HasKey(std::string_view key) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  void DeleteKey(std::string_view key);
  bool Save();

  const std::map<std::string, int, std::less<>>& values() const { return _values; }

 private:
  std::optional<std::filesystem::path> _file, _keyFile;
  std::map<std::string, int, std::less<>> _values;
  std::string _key;  // raw MAC key bytes; empty in memory-only mode
  bool _dirty = false;
  bool _stuck = false;
};

}  // namespace eng
