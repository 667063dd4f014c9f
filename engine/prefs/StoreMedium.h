#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Where the stores' files live: the desktop's data folder by default. A platform without
// files (the browser) installs its own; everything above it (damaged files, memory-only
// stores, key handling) stays the same.
class StoreMedium {
 public:
  enum class Access { None, ReadOnly, ReadWrite };
  enum class Status { Ok, Missing, Unreadable, Damaged };
  struct Loaded {
    Status status = Status::Missing;
    std::string content;
    std::string error;       // why, when not Ok
    bool tightened = false;  // a secret that others could read was made owner-only
  };
  enum class Created { Created, Exists, Failed };

  virtual ~StoreMedium() = default;

  // Makes a missing folder; says what can be done in it (None: `error` says why).
  virtual Access OpenFolder(const std::filesystem::path& dir, std::string* error) = 0;
  // Whether files can be made and replaced in `dir` now.
  virtual bool Writable(const std::filesystem::path& dir) = 0;
  // The whole file. `secret`: it must be the owner's alone (tightened, or Unreadable).
  virtual Loaded Read(const std::filesystem::path& file, bool secret) = 0;
  // Replaces the file whole: a reader or a crash sees the old content or the new, never a mix.
  virtual bool Write(const std::filesystem::path& file, std::string_view content,
                     std::string* error) = 0;
  // Like Write, but never replaces.
  virtual Created CreateNew(const std::filesystem::path& file, std::string_view content,
                            std::string* error) = 0;
  // Gives the file a new name that no other file has; returns that name. `leaveInPlace`: the
  // caller replaces it at once, so it may keep its own name meanwhile.
  virtual std::optional<std::string> KeepAside(const std::filesystem::path& file, bool leaveInPlace,
                                               std::string* error) = 0;
  // Clears what writers that died mid-write left beside the file.
  virtual void RemoveLeftovers(const std::filesystem::path& file) = 0;

  // Whether other runs may write the files at the same time (the browser's tabs share one
  // storage); then a store merges its changes into the file as it is now when it saves.
  virtual bool SharedWithOtherRuns() const { return false; }

  // One run of the game at a time per data folder: keeps every other process off `dir` until
  // UnlockFolder, or until this one ends however it ends. Busy: another run holds it
  // (`error` says so). Unavailable: no lock can be taken there (a read-only folder): the run
  // goes on unguarded. A medium whose folders no other process shares holds it at once.
  enum class Lock { Held, Busy, Unavailable };
  virtual Lock LockFolder(const std::filesystem::path& dir, std::string* error) {
    (void)dir, (void)error;
    return Lock::Held;
  }
  virtual void UnlockFolder() {}

  // The medium in use: the platform's own unless another is installed (nullptr: the
  // platform's again). The caller keeps ownership.
  static StoreMedium& Get();
  static void Install(StoreMedium* medium);
  // The platform's own: the files one on the desktop (FileMedium.cpp), the page's storage in
  // the browser (engine/web), which then carries no file code.
  static StoreMedium& Platform();
};

}  // namespace eng
