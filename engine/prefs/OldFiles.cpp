/*
 * Moves files out of one folder into others by adding the new name first and removing the old one
 * last. MoveOldFiles links each file into its new folder, or has CopyIn write a temp file and link
 * that in where a direct link is not possible. It then syncs the new folder, removes the old name
 * and syncs the old folder. What is left to do is read from the disk alone, so a second run picks
 * up wherever the first one ended.
 */
#include "engine/prefs/OldFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

// Takes the reason from errno as it stands now, so a call made in between can change the text.
std::string Why(const std::string& what) { return what + ": " + std::strerror(errno); }

// Makes what was just done in `dir` (a new name, a removed one) survive a power cut.
void SyncFolder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: a folder that cannot be opened stays unsynced and the move goes on.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool ReadAll(const fs::path& file, std::string& out) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[65536];
  ssize_t n = 0;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  // read gives 0 at the end of the file and -1 on an error, so after a failure `out` may hold only
  // a part and must not be used.
  return n == 0;
}

// Goes from the cheapest test to the dearest: same inode, then size, then every byte. Any failure
// counts as different, which makes MoveOldFiles keep the old file.
bool SameContent(const fs::path& a, const fs::path& b) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;  // linked: one file
  if (sa.st_size != sb.st_size) return false;
  std::string ca, cb;
  return ReadAll(a, ca) && ReadAll(b, cb) && ca == cb;
}

// A whole copy of `from` at the new name `to` (never replacing): through a temp file that is
// written, flushed and then linked in. False with `error` set.
bool CopyIn(const fs::path& from, const fs::path& to, const fs::path& temp,
            const OldFilesOptions& options, std::string& error) {
  std::string content;
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0 || !ReadAll(from, content)) {
    error = Why("cannot read " + from.string());
    return false;
  }
  if (options.beforeStep) options.beforeStep();
  // O_EXCL refuses a name that exists, so MoveOldFiles clears a leftover temp file before it calls
  // this. The copy asks for the permission bits of the original.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
  if (fd < 0) {
    error = Why("cannot make " + temp.string());
    return false;
  }
  size_t done = 0;
  // One write may take fewer bytes than it was given, so the loop goes on from where the last one
  // ended.
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The data is flushed before the file gets its real name; otherwise a power cut could leave that
  // name on a file with missing content.
  const bool written = done == content.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (written) {
    if (options.beforeStep) options.beforeStep();
    // Unlike rename, link fails when `to` exists, so a file that appeared there in the meantime is
    // not replaced.
    if (::link(temp.c_str(), to.c_str()) != 0) {
      error = Why("cannot make " + to.string());
    }
  } else {
    error = Why("cannot write " + temp.string());
  }
  // The temp name goes after success and failure alike; after a link the data lives on under `to`.
  if (options.beforeStep) options.beforeStep();
  ::unlink(temp.c_str());
  // Success is read from `error`, so the caller has to pass it in empty.
  return error.empty();
}

}  // namespace

std::vector<std::string> MoveOldFiles(const fs::path& from, const std::vector<OldFile>& files,
                                      const OldFilesOptions& options) {
  std::vector<std::string> moved;
  for (const OldFile& f : files) {
    const fs::path old = from / f.name;
    const fs::path to = f.folder / f.name;
    // A temp file of a copy that was cut short is only a part: it goes.
    const fs::path temp = f.folder / ("." + f.name + ".moving");
    std::error_code ec;
    // With one folder for both, `to` would be `old` itself: SameContent would hold and the unlink
    // below would delete the only copy.
    if (fs::equivalent(from, f.folder, ec)) continue;
    struct stat st {};
    // lstat does not follow links, so a symbolic link, like a folder or a missing file, is passed
    // over.
    if (::lstat(old.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // The result is not looked at here: without the folder, the link or the copy below fails and
    // reports it.
    fs::create_directories(f.folder, ec);
    if (::lstat(temp.c_str(), &st) == 0) {
      if (options.beforeStep) options.beforeStep();
      ::unlink(temp.c_str());
    }
    std::string error;
    if (::lstat(to.c_str(), &st) == 0) {
      // Both: what a cut-short move leaves (the same file twice), or a newer one in its place.
      if (!SameContent(old, to)) continue;
    } else {
      bool linked = false;
      if (!options.copy) {
        if (options.beforeStep) options.beforeStep();
        linked = ::link(old.c_str(), to.c_str()) == 0;
        // These three codes mean that a link cannot be made between these places, so a copy is
        // tried. Any other code is final for this file.
        if (!linked && errno != EXDEV && errno != EPERM && errno != EOPNOTSUPP) {
          error = Why("cannot make " + to.string());
        }
      }
      if (!linked && error.empty()) CopyIn(old, to, temp, options, error);
      if (!error.empty()) {
        Log::Error("prefs: " + f.name + " stays in " + from.string() + ": " + error);
        continue;
      }
      if (options.beforeStep) options.beforeStep();
      // The new name must be on disk before the old one goes, or a power cut could keep the
      // removal and lose the new name.
      SyncFolder(f.folder);
    }
    if (options.beforeStep) options.beforeStep();
    // When this fails the file is whole in both places; the next run finds equal content and tries
    // the removal again.
    if (::unlink(old.c_str()) != 0) {
      Log::Error("prefs: " + Why("cannot remove the old " + old.string()));
      continue;
    }
    if (options.beforeStep) options.beforeStep();
    SyncFolder(from);
    moved.push_back(f.name);
  }
  return moved;
}

void MoveToPlayerFolders(const PlayerFolders& folders) {
  // Nothing moves unless all three folders are known. When they are all the same folder,
  // MoveOldFiles skips each file and no line is logged.
  if (!folders.data || !folders.config || !folders.cache) return;
  const fs::path& from = *folders.data;
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return;
  const std::vector<std::string> settings = MoveOldFiles(from, {{"prefs.json", *folders.config},
                                                                {"audio.json", *folders.config},
                                                                {"consent.txt", *folders.config}});
  const std::vector<std::string> cache = MoveOldFiles(from, {{"gl-program.bin", *folders.cache}});
  if (settings.empty() && cache.empty()) return;
  // Names a.txt and b.txt with folder /c give "a.txt, b.txt to /c".
  const auto list = [](const std::vector<std::string>& names, const fs::path& to) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text + " to " + to.string();
  };
  std::string line = "prefs: moved ";
  if (!settings.empty()) line += list(settings, *folders.config);
  if (!cache.empty()) line += (settings.empty() ? "" : "; ") + list(cache, *folders.cache);
  Log::Info(line + " (from " + from.string() + ", where an earlier version kept them)");
}

}  // namespace eng
