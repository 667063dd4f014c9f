/*
 * Serves the stores from a key-value storage, with a map in memory as a second layer. Lookups ask
 * the map first and then the storage; writes go to the storage until one fails, and from then on
 * to the map alone. The map therefore stays empty while the storage still takes writes, and there
 * is no way back within the object's life.
 */
#include "engine/prefs/KeyValueFiles.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"

namespace eng {
namespace fs = std::filesystem;

// Asked once: the answer holds for the life of the object.
KeyValueFiles::KeyValueFiles(Storage& storage) : _storage(storage) {
  _reachable = _storage.Available();
}

// "/data/./a" and "data/a" both give the key "data/a", so different spellings of a path meet in
// one entry.
std::string KeyValueFiles::KeyOf(const fs::path& file) {
  return file.lexically_normal().relative_path().generic_string();
}

StoreMedium::Access KeyValueFiles::OpenFolder(const fs::path&, std::string* error) {
  if (_reachable) return Access::ReadWrite;
  *error = "the browser's storage cannot be used (blocked by its settings)";
  return Access::None;
}

bool KeyValueFiles::Writable(const fs::path&) { return _reachable; }

std::optional<std::string> KeyValueFiles::Get(const std::string& key) {
  // A found entry may hold nullopt, the mark of a removal, which must hide what the storage still
  // has under that key.
  if (auto it = _memory.find(key); it != _memory.end()) return it->second;
  if (!_reachable) return std::nullopt;
  return _storage.Get(key);
}

void KeyValueFiles::Put(const std::string& key, std::string_view value) {
  if (!_inMemory && _reachable) {
    const Storage::Result result = _storage.Set(key, value);
    if (result == Storage::Result::Ok) return;
    // The refused value falls through to the map below, so it is not lost. With the flag set this
    // branch can't run again, which keeps the log to one line.
    _inMemory = true;
    Log::Error(std::string("prefs: the browser's storage ") +
               (result == Storage::Result::Full ? "is full" : "refused a write") +
               "; progress is kept in memory and lasts until the page is closed");
  }
  _memory[key] = std::string(value);
}

void KeyValueFiles::Erase(const std::string& key) {
  if (_inMemory || !_reachable) {
    _memory[key] = std::nullopt;
  } else {
    _storage.Remove(key);
  }
}

StoreMedium::Loaded KeyValueFiles::Read(const fs::path& file, bool) {
  Loaded loaded;
  std::optional<std::string> value = Get(KeyOf(file));
  if (!value) {
    loaded.status = Status::Missing;
    loaded.error = "no entry " + KeyOf(file);
  } else if (value->size() > AtomicFile::kMaxReadBytes) {
    loaded.status = Status::Damaged;
    loaded.error = "larger than " + std::to_string(AtomicFile::kMaxReadBytes) + " bytes";
  } else {
    loaded.status = Status::Ok;
    loaded.content = std::move(*value);
  }
  return loaded;
}

bool KeyValueFiles::Write(const fs::path& file, std::string_view content, std::string*) {
  Put(KeyOf(file), content);
  return true;
}

StoreMedium::Created KeyValueFiles::CreateNew(const fs::path& file, std::string_view content,
                                              std::string*) {
  const std::string key = KeyOf(file);
  if (Get(key)) return Created::Exists;
  Put(key, content);
  return Created::Created;
}

std::optional<std::string> KeyValueFiles::KeepAside(const fs::path& file, bool leaveInPlace,
                                                    std::string* error) {
  const std::string key = KeyOf(file);
  std::optional<std::string> value = Get(key);
  if (!value) {
    *error = "no entry " + key;
    return std::nullopt;
  }
  const std::string base = file.filename().string() + ".damaged-" +
                           std::to_string(static_cast<long long>(std::time(nullptr)));
  constexpr int kMaxTries = 1000;
  for (int n = 1; n <= kMaxTries; ++n) {
    const fs::path target = file.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
    if (Get(KeyOf(target))) continue;
    Put(KeyOf(target), *value);
    // The copy is put first, so the value is never without a key. If that Put found the storage
    // full, Erase only marks the old key as removed in memory and the stored entry stays.
    if (!leaveInPlace) Erase(key);
    return target.string();
  }
  *error = "too many earlier copies of " + key;
  return std::nullopt;
}

}  // namespace eng
