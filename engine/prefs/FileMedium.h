#pragma once

#include "engine/prefs/StoreMedium.h"

namespace eng {

// The stores as files in a folder, replaced atomically (AtomicFile).
class FileMedium : public StoreMedium {
 public:
  Access OpenFolder(const std::filesystem::path& dir, std::string* error) override;
  bool Writable(const std::filesystem::path& dir) override;
  Loaded Read(const std::filesystem::path& file, bool secret) override;
  bool Write(const std::filesystem::path& file, std::string_view content,
             std::string* error) override;
  Created CreateNew(const std::filesystem::path& file, std::string_view content,
                    std::string* error) override;
  std::optional<std::string> KeepAside(const std::filesystem::path& file, bool leaveInPlace,
                                       std::string* error) override;
  void RemoveLeftovers(const std::filesystem::path& file) override;
  Lock LockFolder(const std::filesystem::path& dir, std::string* error) override;
  void UnlockFolder() override;

  // The file in the data folder whose lock marks the folder in use.
  static constexpr const char* kLockFileName = "blockpop.lock";

 private:
  int _lockFd = -1;
  std::filesystem::path _lockedDir;
};

}  // namespace eng
