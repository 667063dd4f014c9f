/*
 * Replaces small files by way of a temp file in the same folder, which is written, synced and
 * closed before it takes the target's name; the folder is synced after that. Write and CreateNew
 * share these steps and differ in the last one, since rename replaces what is there and link
 * refuses to. Reads open a file once and do the checks and the reading on that one descriptor, so
 * both concern the same file. KeepAside and RemoveLeftovers deal with what stays behind: files
 * given a new name, and temp files of dead writers.
 */
#include "engine/prefs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <vector>

namespace eng {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX

std::atomic<AtomicFile::ReplaceHook> gBeforeReplace{nullptr};

void RunBeforeReplaceHook(const fs::path& temp) {
  // Loaded once, so the pointer tested is the one called even if another thread swaps the hook in
  // between.
  if (const AtomicFile::ReplaceHook hook = gBeforeReplace.load(std::memory_order_relaxed)) {
    hook(temp);
  }
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// The error number comes in as an argument because a close, an unlink or the string building here
// may overwrite errno.
void Fail(std::string* error, std::string_view what, const fs::path& file, int err) {
  SetError(error, std::string(what) + " " + file.string() + ": " + ErrnoText(err));
}

// A bare name such as `save` has an empty parent path, which open() would reject, so `.` stands in
// for it.
fs::path FolderOf(const fs::path& file) {
  fs::path dir = file.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write() may take less than it was given: of 10 bytes with 4 taken, the last 6 go into the
    // next round.
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int FsyncRetrying(int fd) {
  int rc = 0;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// Makes a finished rename survive a power cut. Some file systems can't sync a folder and say
// EINVAL; the rename itself has happened there, so that is no failure.
bool SyncFolder(const fs::path& dir, std::string* error) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    Fail(error, "could not open folder", dir, errno);
    return false;
  }
  // errno is looked at only after a failed sync, since || stops at the first true operand.
  const bool ok = FsyncRetrying(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  const int err = errno;
  ::close(fd);
  if (!ok) Fail(error, "could not sync folder", dir, err);
  return ok;
}

// Writes `content` to a new, synced temp file beside `file`; returns its path or nullopt.
std::optional<fs::path> WriteTemp(const fs::path& file, std::string_view content, fs::perms perms,
                                  std::string* error) {
  // The temp file must lie beside the target, as rename and link work only within one file system.
  // For `a/save` the template is `a/.save.tmp-XXXXXX`.
  std::string name = (FolderOf(file) / AtomicFile::TempPrefix(file)).string();
  name.append(kTempSuffixLength, 'X');
  // mkostemp writes the chosen name over the X's, so it needs a writable copy that ends in a null
  // byte.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) {
    Fail(error, "could not create a temp file for", file, errno);
    return std::nullopt;
  }
  const fs::path temp(buffer.data());
  const char* step = nullptr;
  int err = 0;
  // The mode is set before any content goes in, and fchmod, unlike open, is not cut down by the
  // umask.
  if (::fchmod(fd, static_cast<mode_t>(perms)) != 0) {
    step = "could not set permissions of";
  } else if (!WriteAll(fd, content)) {
    step = "could not write";
  } else if (FsyncRetrying(fd) != 0) {
    step = "could not sync";
  }
  // errno still belongs to the failed step here; the close below could replace it.
  if (step != nullptr) err = errno;
  // close can report a write error that came late, so it counts as a failure too, but it doesn't
  // hide the reason of an earlier one.
  if (::close(fd) != 0 && step == nullptr) {
    step = "could not close";
    err = errno;
  }
  if (step != nullptr) {
    Fail(error, step, temp, err);
    ::unlink(temp.c_str());
    return std::nullopt;
  }
  return temp;
}

// Hard links fail on file systems without them (and for folders); those callers fall back.
bool LinkUnsupported(int err) {
  // (EOPNOTSUPP is the same number as ENOTSUP here.)
  return err == EPERM || err == ENOSYS || err == ENOTSUP || err == EXDEV || err == EMLINK;
}

bool Exists(const fs::path& path) {
  struct stat st {};
  // lstat doesn't follow links, so a dangling symbolic link still counts as something there.
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string AtomicFile::TempPrefix(const fs::path& file) {
  // Appended piece by piece: g++ 12 sees a false overlap in `"." + std::string&&`.
  std::string prefix(".");
  prefix += file.filename().string();
  prefix += ".tmp-";
  return prefix;
}

void AtomicFile::SetBeforeReplaceHook(ReplaceHook hook) {
  // Relaxed order covers the pointer alone; data that the hook reads must reach other threads by
  // other means.
  gBeforeReplace.store(hook, std::memory_order_relaxed);
}

bool AtomicFile::Write(const fs::path& file, std::string_view content, std::string* error,
                       fs::perms perms) {
  const std::optional<fs::path> temp = WriteTemp(file, content, perms, error);
  if (!temp) return false;
  RunBeforeReplaceHook(*temp);
  if (::rename(temp->c_str(), file.c_str()) != 0) {
    Fail(error, "could not replace", file, errno);
    ::unlink(temp->c_str());
    return false;
  }
  // The new content is already in place; what can still fail is making the rename last through a
  // power cut.
  return SyncFolder(FolderOf(file), error);
}

AtomicFile::CreateResult AtomicFile::CreateNew(const fs::path& file, std::string_view content,
                                               std::string* error, fs::perms perms) {
  // An early answer that saves writing a temp file. It doesn't settle a race; the link below does.
  if (Exists(file)) return CreateResult::Exists;
  const std::optional<fs::path> temp = WriteTemp(file, content, perms, error);
  if (!temp) return CreateResult::Failed;
  RunBeforeReplaceHook(*temp);
  // link() refuses to replace, so two processes racing here can't both win.
  if (::link(temp->c_str(), file.c_str()) == 0) {
    ::unlink(temp->c_str());
  } else {
    const int err = errno;
    // EEXIST is a plain answer. Without hard links the target is looked up again instead: EPERM
    // with nothing at `file` goes on to the rename, EPERM with something there gives Exists.
    const bool exists = err == EEXIST || (LinkUnsupported(err) && Exists(file));
    if (exists || !LinkUnsupported(err) || ::rename(temp->c_str(), file.c_str()) != 0) {
      // When links are unsupported the rename ran last and errno is its own; otherwise the rename
      // was skipped and link's saved error is the reason.
      if (!exists) Fail(error, "could not create", file, LinkUnsupported(err) ? errno : err);
      ::unlink(temp->c_str());
      return exists ? CreateResult::Exists : CreateResult::Failed;
    }
  }
  return SyncFolder(FolderOf(file), error) ? CreateResult::Created : CreateResult::Failed;
}

namespace {

// Mode 0640 masked with these bits (0077) leaves 0040, so a file its group can read counts as open
// to others.
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

AtomicFile::ReadResult ReadFile(const fs::path& file, bool ownerOnly) {
  using Status = AtomicFile::ReadStatus;
  AtomicFile::ReadResult r;
  // O_NONBLOCK: a FIFO put where a file should be must not hang the game; it is refused below.
  // O_NOFOLLOW: a link is never followed (it could lead anywhere the player can write, and a
  // secret's mode is changed below): dangling or not, it is an odd file like a FIFO.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    const int err = errno;
    // With O_NOFOLLOW, open reports a link at the end of the path as ELOOP.
    if (err == ELOOP) {
      r.status = Status::Damaged;
      r.error = file.string() + " is a symbolic link";
      return r;
    }
    // ENOTDIR means that a parent in the path is not a folder, so no file can be there either.
    r.status = err == ENOENT || err == ENOTDIR ? Status::Missing : Status::Unreadable;
    Fail(&r.error, err == ENOENT ? "no file" : "could not open", file, err);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.status = Status::Unreadable;
    Fail(&r.error, "could not look at", file, errno);
    ::close(fd);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.status = Status::Damaged;
    r.error = file.string() + " is not a regular file";
    ::close(fd);
    return r;
  }
  if (ownerOnly && (st.st_mode & kOthersBits) != 0) {
    // Changed through the descriptor, so it is the file checked above that gets the new mode, even
    // if the name now leads elsewhere.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
      r.status = Status::Unreadable;
      Fail(&r.error, "others may read it, and could not make owner-only", file, errno);
      ::close(fd);
      return r;
    }
    r.tightened = true;
  }
  char chunk[16384];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      r.status = Status::Unreadable;
      Fail(&r.error, "could not read", file, errno);
      break;
    }
    if (n == 0) {
      r.status = Status::Ok;
      break;
    }
    // Tested before appending and on the bytes really read, so a file that grows meanwhile is
    // stopped too. The limit is 16 << 20 = 16777216 bytes; a file of exactly that size passes.
    if (r.content.size() + static_cast<std::size_t>(n) > AtomicFile::kMaxReadBytes) {
      r.status = Status::Damaged;
      r.error =
          file.string() + " is larger than " + std::to_string(AtomicFile::kMaxReadBytes) + " bytes";
      break;
    }
    r.content.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // After an error midway the caller gets no content rather than the first part of it.
  if (r.status != Status::Ok) r.content.clear();
  return r;
}

}  // namespace

AtomicFile::ReadResult AtomicFile::Read(const fs::path& file) { return ReadFile(file, false); }

AtomicFile::ReadResult AtomicFile::ReadPrivate(const fs::path& file) {
  return ReadFile(file, true);
}

std::optional<fs::path> AtomicFile::KeepAside(const fs::path& file, std::string_view tag,
                                              std::string* error, bool leaveInPlace) {
  const std::string base = file.filename().string() + "." + std::string(tag) + "-" +
                           std::to_string(static_cast<long long>(std::time(nullptr)));
  constexpr int kMaxTries = 1000;
  for (int n = 1; n <= kMaxTries; ++n) {
    const fs::path target = file.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
    // link tests the name and claims it in one step, so two runs can't both take the same target.
    if (::link(file.c_str(), target.c_str()) == 0) {
      // Dropping the old name completes the move. If that fails, the new name is removed again and
      // the file stays where it was.
      if (!leaveInPlace && ::unlink(file.c_str()) != 0) {
        const int err = errno;
        ::unlink(target.c_str());
        Fail(error, "could not move aside", file, err);
        return std::nullopt;
      }
    } else {
      // No hard link: a name already taken means try the next; else rename, which cannot
      // refuse to replace, so the name is checked first.
      const int err = errno;
      const bool unsupported = LinkUnsupported(err);
      if (err == EEXIST || (unsupported && Exists(target))) continue;
      if (!unsupported || ::rename(file.c_str(), target.c_str()) != 0) {
        Fail(error, "could not move aside", file, unsupported ? errno : err);
        return std::nullopt;
      }
    }
    std::string syncError;
    // The sync error goes to a local string, so a successful move leaves the caller's `error`
    // untouched.
    SyncFolder(FolderOf(file), &syncError);  // the move is done either way
    return target;
  }
  SetError(error, "too many earlier copies of " + file.string());
  return std::nullopt;
}

void AtomicFile::RemoveLeftovers(const fs::path& file, std::chrono::seconds olderThan) {
  const std::string prefix = TempPrefix(file);
  std::error_code ec;
  fs::directory_iterator it(FolderOf(file), ec);
  if (ec) return;
  // With 600 seconds, a temp file last written 599 seconds ago is kept, as its writer may still be
  // at work.
  const auto cutoff = fs::file_time_type::clock::now() - olderThan;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Length and prefix must both match: for `save` the prefix `.save.tmp-` has 10 characters, so
    // only names of 16 are considered.
    if (name.size() != prefix.size() + kTempSuffixLength ||
        name.compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    // Kept apart from `ec`, which ends the loop: an entry that vanishes meanwhile must not stop
    // the cleaning of the others.
    std::error_code entryError;
    const auto written = it->last_write_time(entryError);
    if (!entryError && written < cutoff && it->is_regular_file(entryError)) {
      fs::remove(it->path(), entryError);
    }
  }
}

}  // namespace eng
