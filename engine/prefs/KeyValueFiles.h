#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/AtomicFile.h"

namespace eng {

// The stores' files kept as entries of a key-value storage (the browser's localStorage): a
// file's path is its key, and each write replaces an entry whole, so it is as crash-safe as
// an atomic file. When the storage turns writes away (full, or switched off by the player),
// the entries live on in memory for the rest of the visit and one error line says so: play
// goes on and what is already stored stays readable.
class KeyValueFiles : public AtomicFile::Backend {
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

  bool Write(const std::filesystem::path& file, std::string_view content,
             std::string* error) override;
  AtomicFile::CreateResult CreateNew(const std::filesystem::path& file, std::string_view content,
                                     std::string* error) override;
  std::optional<std::string> Read(const std::filesystem::path& file, std::string* error,
                                  bool* missing) override;
  std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file,
                                                 std::string_view tag, std::string* error) override;

 private:
  std::optional<std::string> Get(const std::string& key);
  void Put(const std::string& key, std::string_view value);
  void Erase(const std::string& key);
  void GoToMemory(std::string_view why);

  Storage& _storage;
  bool _reachable = false;
  bool _inMemory = false;
  // Entries written or removed since writes went to memory; nullopt marks a removed one.
  std::map<std::string, std::optional<std::string>, std::less<>> _memory;
};

}  // namespace eng
