/*
 * Plays numbered soak games and adds their reports up into one tally, either in this process or
 * spread over forked ones. A child plays its share through Play and writes text to a pipe,
 * failures first and its tally last. The parent passes the failure text on, sums the tallies, and
 * reaps the children once the reading is over. The result is the failure count, which also covers
 * processes that died or could not start.
 */
#include "tools/soak/Soak.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/soak/SoakGame.h"

namespace soak {

namespace {

// A new folder under the system's temporary one, or empty when none can be made.
std::filesystem::path TempRoot() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  // mkdtemp overwrites the X's in place, so after it succeeds the pattern is the name of the new
  // folder.
  std::string pattern = (base / "blockpop-soak-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

constexpr std::string_view kTallyPrefix = "#tally ";

}  // namespace

// Counts add up, but the highest stage is a maximum: 4 and 7 from two processes give 7.
void Soak::Tally::Add(const Tally& o) {
  played += o.played;
  failures += o.failures;
  capped += o.capped;
  highestStage = std::max(highestStage, o.highestStage);
  frames += o.frames;
  pops += o.pops;
  restarts += o.restarts;
  leaves += o.leaves;
  relaunches += o.relaunches;
  retries += o.retries;
  secondRuns += o.secondRuns;
  for (const auto& [mode, n] : o.modes) modes[mode] += n;
}

std::string Soak::Tally::ToLine() const {
  std::ostringstream s;
  // FromLine reads these numbers back by position, so a new counter must go in at the same place
  // in both.
  s << kTallyPrefix << played << ' ' << failures << ' ' << capped << ' ' << highestStage << ' '
    << frames << ' ' << pops << ' ' << restarts << ' ' << leaves << ' ' << relaunches << ' '
    << retries << ' ' << secondRuns;
  // An empty mode is written as "-": reading by whitespace would skip it and take the count for
  // the name.
  for (const auto& [mode, n] : modes) s << ' ' << (mode.empty() ? "-" : mode) << ' ' << n;
  return s.str();
}

bool Soak::Tally::FromLine(const std::string& line, Tally& out) {
  if (line.rfind(kTallyPrefix, 0) != 0) return false;
  std::istringstream s(line.substr(kTallyPrefix.size()));
  // Parsed into a local first, so a line that is refused leaves `out` as it was.
  Tally t;
  if (!(s >> t.played >> t.failures >> t.capped >> t.highestStage >> t.frames >> t.pops >>
        t.restarts >> t.leaves >> t.relaunches >> t.retries >> t.secondRuns)) {
    return false;
  }
  std::string mode;
  int n = 0;
  while (s >> mode >> n) t.modes[mode == "-" ? "" : mode] += n;
  out = t;
  return true;
}

Soak::Tally Soak::Play(std::FILE* out, int only) {
  Tally t;
  // Games that can be relaunched keep their stores in files: each game its own folder.
  std::filesystem::path root;
  // Only a temporary folder made here is removed at the end; one given in the options stays.
  bool ownRoot = false;
  if (!_options.dataDir.empty()) {
    root = _options.dataDir;
  } else if (_options.chaos > 0) {
    root = TempRoot();
    ownRoot = !root.empty();
  }
  const int shards = std::max(1, _options.shards);
  // With `only` at 0 or more the loop runs once, for that number, whatever the shard or the game
  // count. Otherwise shard 1 of 4 plays games 1, 5 and 9 out of 10.
  for (int i = only >= 0 ? only : 0; i < (only >= 0 ? only + 1 : _options.games); ++i) {
    if (only < 0 && i % shards != _options.shard) continue;
    SoakGame game(_options, i, root.empty() ? root : root / ("game-" + std::to_string(i)));
    const SoakGame::Report r = game.Play();
    ++t.played;
    t.frames += r.frames;
    t.pops += r.pops;
    t.restarts += r.restarts;
    t.leaves += r.leaves;
    t.relaunches += r.relaunches;
    t.retries += r.retries;
    t.secondRuns += r.secondRuns;
    t.capped += r.capped ? 1 : 0;
    t.highestStage = std::max(t.highestStage, r.stage);
    ++t.modes[r.mode];
    if (_options.verbose) {
      std::fprintf(out,
                   "game %d: %s, seed %llu, %d frames, %d pops, score %d%s%s, %d restarts, "
                   "%d leaves, %d relaunches%s\n",
                   i, r.mode.c_str(), static_cast<unsigned long long>(r.seed), r.frames, r.pops,
                   r.score, r.stage > 0 ? (", stage " + std::to_string(r.stage)).c_str() : "",
                   r.capped ? " (the cap)" : "", r.restarts, r.leaves, r.relaunches,
                   r.ok ? "" : ", FAILED");
    }
    if (r.ok) continue;
    ++t.failures;
    std::fprintf(out,
                 "FAIL game %d (%s, driver seed %llu), %s\n"
                 "again: blockpop-soak --seed %llu --chaos %d --game %d\n"
                 "replay:\n%s",
                 i, r.mode.c_str(), static_cast<unsigned long long>(r.seed), r.failure.c_str(),
                 static_cast<unsigned long long>(_options.seed), _options.chaos, i,
                 r.script.c_str());
    std::fflush(out);
  }
  if (ownRoot) {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  return t;
}

// `seconds` is elapsed time while the frames come from all processes, so the rate printed is their
// combined one.
void Soak::Summary(std::FILE* out, const Tally& t, double seconds, int processes) const {
  std::string byMode;
  for (const auto& [mode, n] : t.modes) {
    byMode +=
        (byMode.empty() ? "" : ", ") + (mode.empty() ? "none" : mode) + " " + std::to_string(n);
  }
  std::fprintf(out,
               "soak: %d games (%s), seed %llu, chaos %d: %lld frames, %lld pops, %lld restarts, "
               "%lld leaves, %lld relaunches, %lld retries, %lld second runs, highest stage %d (%d "
               "at the cap), "
               "%d failures, %.1f s in %d process%s (%.0f frames/s)\n",
               t.played, byMode.c_str(), static_cast<unsigned long long>(_options.seed),
               _options.chaos, t.frames, t.pops, t.restarts, t.leaves, t.relaunches, t.retries,
               t.secondRuns, t.highestStage, t.capped, t.failures, seconds, processes,
               processes == 1 ? "" : "es",
               seconds > 0 ? static_cast<double>(t.frames) / seconds : 0.0);
  std::fflush(out);
}

int Soak::Run(std::FILE* out, int only, int processes) {
  const auto start = std::chrono::steady_clock::now();
  const auto seconds = [&start] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  if (processes <= 1 || only >= 0) {
    const Tally t = Play(out, only);
    Summary(out, t, seconds(), 1);
    return t.failures;
  }
  // Forked before any game has started a thread. Each child writes its failures and, last,
  // its tally to a pipe; what is not a tally is passed on as it comes.
  std::fflush(out);
  struct Child {
    pid_t pid;
    int fd;
    std::string pending;
    bool tallied = false;
  };
  std::vector<Child> children;
  for (int k = 0; k < processes; ++k) {
    int fds[2];
    // A failed pipe or fork stops the launching, but the children already started are still read;
    // the shortfall is counted at the end.
    if (pipe(fds) != 0) break;
    const pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      for (const Child& c : children) close(c.fd);
      std::FILE* to = fdopen(fds[1], "w");
      // The processes share the games of this run's own shard (all of them without one).
      SoakOptions options = _options;
      const int shards = std::max(1, _options.shards);
      // Splits this run's share without overlap: shard 1 of 2 in 3 processes becomes shards 1, 3
      // and 5 of 6, together the odd games again.
      options.shard = _options.shard + k * shards;
      options.shards = shards * processes;
      // Without a stream on the pipe the failures go to stderr and no tally is sent, so the parent
      // counts this process as failed.
      const Tally t = Soak(options).Play(to ? to : stderr, -1);
      if (to) {
        std::fprintf(to, "%s\n", t.ToLine().c_str());
        std::fclose(to);
      }
      // A normal exit, so that a leak checker has its say.
      std::exit(0);
    }
    // The parent must drop its copy of the write end, or the pipe would not report its end when
    // the child exits. Doing so before the next fork also keeps it out of later children.
    close(fds[1]);
    children.push_back({pid, fds[0], {}});
  }
  Tally total;
  int open = static_cast<int>(children.size());
  while (open > 0) {
    std::vector<pollfd> fds;
    for (const Child& c : children) {
      if (c.fd >= 0) fds.push_back({c.fd, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0) break;
    for (Child& c : children) {
      if (c.fd < 0) continue;
      const auto it =
          std::find_if(fds.begin(), fds.end(), [&c](const pollfd& p) { return p.fd == c.fd; });
      // A hang-up can come with data still in the pipe, so it is read too; the read that returns 0
      // then closes it.
      if (it == fds.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      const ssize_t n = read(c.fd, buf, sizeof buf);
      if (n > 0) {
        c.pending.append(buf, static_cast<size_t>(n));
      } else {
        close(c.fd);
        c.fd = -1;
        --open;
        if (!c.pending.empty() && c.pending.back() != '\n') c.pending += '\n';
      }
      // A read can stop in the middle of a line, so only whole lines are taken and the rest waits
      // in `pending`. A tally split over two reads is still recognised.
      size_t nl;
      while ((nl = c.pending.find('\n')) != std::string::npos) {
        const std::string line = c.pending.substr(0, nl);
        c.pending.erase(0, nl + 1);
        Tally t;
        if (Tally::FromLine(line, t)) {
          total.Add(t);
          c.tallied = true;
        } else {
          std::fprintf(out, "%s\n", line.c_str());
        }
      }
      std::fflush(out);
    }
  }
  // Reaped after the reading, since a child waiting to write into a full pipe could not exit.
  for (Child& c : children) {
    int status = 0;
    waitpid(c.pid, &status, 0);
    // A process that died took its games with it: each counts as failed.
    if (!c.tallied || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(out, "FAIL: soak process %d ended without its tally (status %d)\n",
                   static_cast<int>(&c - children.data()), status);
      // One failure per process, however many games it had. A tally that did arrive stays in the
      // total even when the exit status is not 0.
      ++total.failures;
    }
  }
  // One failure whatever the shortfall, so a run that lost part of its games cannot return 0.
  if (static_cast<int>(children.size()) < processes) {
    std::fprintf(out, "FAIL: only %zu of %d soak processes started\n", children.size(), processes);
    ++total.failures;
  }
  Summary(out, total, seconds(), static_cast<int>(children.size()));
  return total.failures;
}

}  // namespace soak
