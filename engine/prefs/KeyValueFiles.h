#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/StoreMedium.h"

namespace eng {

// The stores' files kept as entries of a key-value storage (the browser's localStorage): a
// file's path is its key, and each write replaces an entry whole, so it is as crash-safe as
// an atomic file. A storage the browser blocks makes the data folder unusable (the stores run
// in memory, one error line). When a write finds the storage full, the entries live on in
// memory for the rest of the visit after one error line: play goes on and what is already
// stored stays readable.
class KeyValueFiles : public StoreMedium {
 public:
  // The platform's storage.
  class Storage {
   public:
    enum class Result { Ok, Full, Failed };
    virtual ~Storage() = default;
    // False when the storage cannot be reached at all (blocked by the browser's settings).
    virtual bool Available() = 0;
    // The entry, or nullopt when there is none.
    virtual std::optional<std::string> Get(const std::string& key) = 0;
    virtual Result Set(const std::string& key, std::string_view value) = 0;
    virtual void Remove(const std::string& key) = 0;
  };

  explicit KeyValueFiles(Storage& storage);

  // True once writes go to memory only.
  bool inMemory() const { return _inMemory; }
  // The storage key of a file.
  static std::string KeyOf(const std::filesystem::path& file);

  Access OpenFolder(const std::filesystem::path& dir, std::string* error) override;
  bool Writable(const std::filesystem::path& dir) override;
  Loaded Read(const std::filesystem::path& file, bool secret) override;
  bool Write(const std::filesystem::path& file, std::string_view content,
             std::string* error) override;
  Created CreateNew(const std::filesystem::path& file, std::string_view content,
                    std::string* error) override;
  std::optional<std::string> KeepAside(const std::filesystem::path& file, bool leaveInPlace,
                                       std::string* error) override;
  void RemoveLeftovers(const std::filesystem::path&) override {}
  // Every tab of the page reads and writes the one storage.
  bool SharedWithOtherRuns() const override { return true; }

 private:
  std::optional<std::string> Get(const std::string& key);
  void Put(const std::string& key, std::string_view value);
  void Erase(const std::string& key);

  Storage& _storage;
  bool _reachable = false;
  bool _inMemory = false;
  // Entries written or removed since writes went to memory; nullopt marks a removed one.
  std::map<std::string, std::optional<std::string>, std::less<>> _memory;
};

}  // namespace eng
