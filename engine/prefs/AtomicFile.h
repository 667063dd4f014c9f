#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Whole-file reads and crash-safe replacement of small files. A reader, or the disk after a
// crash or power cut, sees either the old content or the new one, never a mix.
class AtomicFile {
 public:
  // Player data is nobody else's business.
  static constexpr std::filesystem::perms kDefaultPerms =
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  static constexpr std::size_t kMaxReadBytes = std::size_t{16} << 20;
  // Temp files older than this belong to a writer that died, not to one still writing.
  static constexpr std::chrono::seconds kLeftoverAge{600};

  enum class CreateResult { Created, Exists, Failed };

  // Replaces `file` with `content`, giving it exactly `perms`. On failure the old file stays.
  static bool Write(const std::filesystem::path& file, std::string_view content, std::string* error,
                    std::filesystem::perms perms = kDefaultPerms);

  // Like Write, but never replaces: Exists when something is already at `file`.
  static CreateResult CreateNew(const std::filesystem::path& file, std::string_view content,
                                std::string* error, std::filesystem::perms perms = kDefaultPerms);

  enum class ReadStatus {
    Ok,          // `content` holds the file
    Missing,     // nothing there: callers usually take that as "no data yet"
    Unreadable,  // there, but it can't be read now (permissions, I/O): not to be touched
    Damaged,     // not a regular file (a link included, never followed), or too large
  };
  struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string content;
    std::string error;       // why, when not Ok
    bool tightened = false;  // ReadPrivate: the file was open to others and now is not
  };
  static ReadResult Read(const std::filesystem::path& file);
  // For secrets: a file that others may read or write is made owner-only first (tightened);
  // one that can't be is Unreadable.
  static ReadResult ReadPrivate(const std::filesystem::path& file);

  // Renames `file` to `<name>.<tag>-<unix time>`, adding `-2`, `-3`… so that no earlier file
  // is ever replaced. Returns the new path. `leaveInPlace`: the file also keeps its own name
  // (a hard link) until the caller replaces it, so that no moment passes without it; where
  // links are not supported it is moved.
  static std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file,
                                                        std::string_view tag, std::string* error,
                                                        bool leaveInPlace = false);

  // Removes temp files of `file` left by writers that were killed mid-write.
  static void RemoveLeftovers(const std::filesystem::path& file,
                              std::chrono::seconds olderThan = kLeftoverAge);

  // The name prefix of `file`'s temp files, for tools and tests that look for leftovers.
  static std::string TempPrefix(const std::filesystem::path& file);

  // Test seam: called with the finished, synced temp file right before it takes the target's
  // place, so a test can kill the process at the worst moment. nullptr (the default): nothing.
  using ReplaceHook = void (*)(const std::filesystem::path& temp);
  static void SetBeforeReplaceHook(ReplaceHook hook);
};

}  // namespace eng
