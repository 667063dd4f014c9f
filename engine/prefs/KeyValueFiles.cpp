#include "engine/prefs/KeyValueFiles.h"

#include <ctime>

#include "engine/core/Log.h"

namespace eng {
namespace fs = std::filesystem;

KeyValueFiles::KeyValueFiles(Storage& storage) : _storage(storage) {
  _reachable = _storage.Available();
  if (!_reachable) {
    GoToMemory("the browser's storage cannot be used (blocked by its settings)");
  }
}

std::string KeyValueFiles::KeyOf(const fs::path& file) {
  return file.lexically_normal().relative_path().generic_string();
}

void KeyValueFiles::GoToMemory(std::string_view why) {
  if (_inMemory) return;
  _inMemory = true;
  Log::Error("prefs: " + std::string(why) +
             "; progress is kept in memory and lasts until the page is closed");
}

std::optional<std::string> KeyValueFiles::Get(const std::string& key) {
  if (auto it = _memory.find(key); it != _memory.end()) return it->second;
  if (!_reachable) return std::nullopt;
  return _storage.Get(key);
}

void KeyValueFiles::Put(const std::string& key, std::string_view value) {
  if (!_inMemory) {
    switch (_storage.Set(key, value)) {
      case Storage::Result::Ok:
        return;
      case Storage::Result::Full:
        GoToMemory("the browser's storage is full");
        break;
      case Storage::Result::Failed:
        GoToMemory("the browser's storage refused a write");
        break;
    }
  }
  _memory[key] = std::string(value);
}

void KeyValueFiles::Erase(const std::string& key) {
  if (_inMemory) {
    _memory[key] = std::nullopt;
  } else {
    _storage.Remove(key);
  }
}

bool KeyValueFiles::Write(const fs::path& file, std::string_view content, std::string*) {
  Put(KeyOf(file), content);
  return true;
}

AtomicFile::CreateResult KeyValueFiles::CreateNew(const fs::path& file, std::string_view content,
                                                  std::string*) {
  const std::string key = KeyOf(file);
  if (Get(key)) return AtomicFile::CreateResult::Exists;
  Put(key, content);
  return AtomicFile::CreateResult::Created;
}

std::optional<std::string> KeyValueFiles::Read(const fs::path& file, std::string* error,
                                               bool* missing) {
  if (missing != nullptr) *missing = false;
  std::optional<std::string> value = Get(KeyOf(file));
  if (!value) {
    if (missing != nullptr) *missing = true;
    if (error != nullptr) *error = "no entry " + KeyOf(file);
    return std::nullopt;
  }
  if (value->size() > AtomicFile::kMaxReadBytes) {
    if (error != nullptr) {
      *error =
          KeyOf(file) + " is larger than " + std::to_string(AtomicFile::kMaxReadBytes) + " bytes";
    }
    return std::nullopt;
  }
  return value;
}

std::optional<fs::path> KeyValueFiles::KeepAside(const fs::path& file, std::string_view tag,
                                                 std::string* error) {
  const std::string key = KeyOf(file);
  std::optional<std::string> value = Get(key);
  if (!value) {
    if (error != nullptr) *error = "no entry " + key;
    return std::nullopt;
  }
  const std::string base = file.filename().string() + "." + std::string(tag) + "-" +
                           std::to_string(static_cast<long long>(std::time(nullptr)));
  constexpr int kMaxTries = 1000;
  for (int n = 1; n <= kMaxTries; ++n) {
    const fs::path target = file.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
    if (Get(KeyOf(target))) continue;
    Put(KeyOf(target), *value);
    Erase(key);
    return target;
  }
  if (error != nullptr) *error = "too many earlier copies of " + key;
  return std::nullopt;
}

}  // namespace eng
