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

  // nullopt when the content can't be had. `missing` (optional) is set when that is because
  // nothing is there, which callers usually treat as "no data yet" rather than a fault.
  static std::optional<std::string> Read(const std::filesystem::path& file, std::string* error,
                                         bool* missing = nullptr);

  // Renames `file` to `<name>.<tag>-<unix time>`, adding `-2`, `-3`… so that no earlier file
  // is ever replaced. Returns the new path.
  static std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file,
                                                        std::string_view tag, std::string* error);

  // Removes temp files of `file` left by writers that were killed mid-write.
  static void RemoveLeftovers(const std::filesystem::path& file,
                              std::chrono::seconds olderThan = kLeftoverAge);

  // The name prefix of `file`'s temp files, for tools and tests that look for leftovers.
  static std::string TempPrefix(const std::filesystem::path& file);

  // Where the files live when not on a file system (the browser's storage): every operation
  // above goes there instead, with the same meaning. nullptr (the default): real files.
  class Backend {
   public:
    virtual ~Backend() = default;
    virtual bool Write(const std::filesystem::path& file, std::string_view content,
                       std::string* error) = 0;
    virtual CreateResult CreateNew(const std::filesystem::path& file, std::string_view content,
                                   std::string* error) = 0;
    virtual std::optional<std::string> Read(const std::filesystem::path& file, std::string* error,
                                            bool* missing) = 0;
    virtual std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file,
                                                           std::string_view tag,
                                                           std::string* error) = 0;
  };
  // The caller keeps ownership; main thread only, before the stores open.
  static void SetBackend(Backend* backend);

  // Test seam: called with the finished, synced temp file right before it takes the target's
  // place, so a test can kill the process at the worst moment. nullptr (the default): nothing.
  using ReplaceHook = void (*)(const std::filesystem::path& temp);
  static void SetBeforeReplaceHook(ReplaceHook hook);
};

}  // namespace eng
