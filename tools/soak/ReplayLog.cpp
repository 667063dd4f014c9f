/*
 * Keeps the lines sent to the driver, grouped by launch, and turns them back into input for it.
 * Add and Comment append to the newest launch, opening one with seed 1 if there is none yet;
 * Script prints one launch, and Shell wraps every script in a here-document.
 */
#include "tools/soak/ReplayLog.h"

#include <cstdlib>

namespace soak {

namespace {

// N for a line "frames N", else -1.
long FramesOf(std::string_view line) {
  constexpr std::string_view kFrames = "frames ";
  if (line.substr(0, kFrames.size()) != kFrames) return -1;
  const std::string n(line.substr(kFrames.size()));
  char* end = nullptr;
  const long v = std::strtol(n.c_str(), &end, 10);
  // The whole rest must be a number: "frames " and "frames 5x" both give -1, so Add keeps such
  // lines as they came.
  return end != n.c_str() && *end == '\0' && v >= 0 ? v : -1;
}

}  // namespace

void ReplayLog::Launch(uint64_t seed) { _launches.push_back({seed, {}}); }

void ReplayLog::Add(std::string_view line) {
  if (line == "state" || line == "events") return;
  if (_launches.empty()) Launch(1);
  std::vector<std::string>& lines = _launches.back().lines;
  const long n = FramesOf(line);
  if (n >= 0 && !lines.empty()) {
    // Only the line directly before is joined, so a tap or comment between two waits keeps its
    // place.
    const long before = FramesOf(lines.back());
    if (before >= 0) {
      lines.back() = "frames " + std::to_string(before + n);
      return;
    }
  }
  lines.emplace_back(line);
}

void ReplayLog::Comment(std::string_view text) {
  if (_launches.empty()) Launch(1);
  _launches.back().lines.push_back("# " + std::string(text));
}

std::string ReplayLog::Script(size_t launch) const {
  std::string out;
  if (launch >= _launches.size()) return out;
  for (const std::string& line : _launches[launch].lines) {
    out += line;
    out += '\n';
  }
  if (launch + 1 == _launches.size()) out += "state\nevents\n";
  return out;
}

std::string ReplayLog::Shell(std::string_view driver, bool dataDir) const {
  std::string out;
  if (dataDir) out += "D=$(mktemp -d)\n";
  for (size_t i = 0; i < _launches.size(); ++i) {
    // The quoted 'EOF' stops the shell from expanding anything inside the lines.
    out += std::string(driver) + " --seed " + std::to_string(_launches[i].seed) +
           (dataDir ? " --data-dir \"$D\"" : "") + " <<'EOF'\n" + Script(i) + "EOF\n";
  }
  return out;
}

}  // namespace soak
