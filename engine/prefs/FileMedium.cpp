/*
 * Backs the store interface with real files. Reads, writes, new files and set-aside copies go to
 * AtomicFile, and its results are translated into the interface's types. The folder is handled
 * here: OpenFolder makes it if needed and finds out what access it allows, and LockFolder claims
 * it for one run. The held lock is a descriptor and a folder path, set together on success and
 * cleared together in UnlockFolder, so one medium holds at most one folder.
 */
#include "engine/prefs/FileMedium.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <system_error>

#include "engine/prefs/AtomicFile.h"

namespace eng {
namespace fs = std::filesystem;

StoreMedium& StoreMedium::Platform() {
  // Built at the first call and shared by all callers, so they also share its folder lock.
  static FileMedium files;
  return files;
}

StoreMedium::Access FileMedium::OpenFolder(const fs::path& dir, std::string* error) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) {
      *error = "could not make the data folder " + dir.string() + ": " + ec.message();
      return Access::None;
    }
    // Only a folder made here is narrowed to its owner; one that was already there keeps its mode.
    fs::permissions(dir, fs::perms::owner_all, ec);
  }
  if (!fs::is_directory(dir, ec)) {
    *error = "the data folder " + dir.string() + " is not a folder";
    return Access::None;
  }
  // Without read and search rights not even loading works, so that gives None, while a lack of
  // write access merely lowers the result to ReadOnly.
  if (::access(dir.c_str(), R_OK | X_OK) != 0) {
    *error = "the data folder " + dir.string() + " cannot be read";
    return Access::None;
  }
  return Writable(dir) ? Access::ReadWrite : Access::ReadOnly;
}

bool FileMedium::Writable(const fs::path& dir) {
  // Creating, renaming and removing files change the folder, so its write and search rights
  // decide, not those of the files in it.
  return ::access((dir.empty() ? fs::path(".") : dir).c_str(), W_OK | X_OK) == 0;
}

StoreMedium::Loaded FileMedium::Read(const fs::path& file, bool secret) {
  AtomicFile::ReadResult r = secret ? AtomicFile::ReadPrivate(file) : AtomicFile::Read(file);
  Loaded out;
  switch (r.status) {
    case AtomicFile::ReadStatus::Ok:
      out.status = Status::Ok;
      break;
    case AtomicFile::ReadStatus::Missing:
      out.status = Status::Missing;
      break;
    case AtomicFile::ReadStatus::Unreadable:
      out.status = Status::Unreadable;
      break;
    case AtomicFile::ReadStatus::Damaged:
      out.status = Status::Damaged;
      break;
  }
  out.content = std::move(r.content);
  out.error = std::move(r.error);
  out.tightened = r.tightened;
  return out;
}

bool FileMedium::Write(const fs::path& file, std::string_view content, std::string* error) {
  return AtomicFile::Write(file, content, error);
}

StoreMedium::Created FileMedium::CreateNew(const fs::path& file, std::string_view content,
                                           std::string* error) {
  switch (AtomicFile::CreateNew(file, content, error)) {
    case AtomicFile::CreateResult::Created:
      return Created::Created;
    case AtomicFile::CreateResult::Exists:
      return Created::Exists;
    case AtomicFile::CreateResult::Failed:
      break;
  }
  return Created::Failed;
}

std::optional<std::string> FileMedium::KeepAside(const fs::path& file, bool leaveInPlace,
                                                 std::string* error) {
  const std::optional<fs::path> aside = AtomicFile::KeepAside(file, "damaged", error, leaveInPlace);
  if (!aside) return std::nullopt;
  return aside->string();
}

void FileMedium::RemoveLeftovers(const fs::path& file) { AtomicFile::RemoveLeftovers(file); }

StoreMedium::Lock FileMedium::LockFolder(const fs::path& dir, std::string* error) {
  std::error_code ec;
  // One folder can be spelled in several ways; `data` and `x/../data` should give the same key, so
  // that a repeated call is recognised.
  fs::path key = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  if (ec) key = dir;
  // Without this return a repeated call would drop the lock and take it anew, and another run
  // could slip in between.
  if (_lockFd >= 0 && key == _lockedDir) return Lock::Held;
  // A lock on another folder is given up before the new attempt, so after a failure below no
  // folder is held.
  UnlockFolder();
  const fs::path file = key / kLockFileName;
  // The lock is flock's, which the kernel drops with the last descriptor: a run that is
  // killed leaves the folder free. The file itself holds nothing; a link put in its place is
  // not followed.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                        S_IRUSR | S_IWUSR);
  if (fd < 0) {
    *error = "could not open " + file.string() + ": " +
             std::error_code(errno, std::generic_category()).message();
    return Lock::Unavailable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *error = file.string() + " is not a regular file";
    return Lock::Unavailable;
  }
  int rc = 0;
  do {
    // LOCK_NB makes a taken lock fail at once with EWOULDBLOCK instead of waiting for the other
    // run to end.
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      *error = "the data folder " + key.string() + " is in use by another run of the game";
      return Lock::Busy;
    }
    *error = "could not lock " + file.string() + ": " +
             std::error_code(err, std::generic_category()).message();
    return Lock::Unavailable;
  }
  _lockFd = fd;
  _lockedDir = key;
  return Lock::Held;
}

// The lock file itself stays on disk. If it were deleted, one run could hold the removed file
// while another locks a new one of the same name.
void FileMedium::UnlockFolder() {
  if (_lockFd < 0) return;
  ::close(_lockFd);
  _lockFd = -1;
  _lockedDir.clear();
}

}  // namespace eng
