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
  return end != n.c_str() && *end == '\0' && v >= 0 ? v : -1;
}

}  // namespace

void ReplayLog::Add(std::string_view line) {
  if (line == "state" || line == "events") return;
  const long n = FramesOf(line);
  if (n >= 0 && !_lines.empty()) {
    const long before = FramesOf(_lines.back());
    if (before >= 0) {
      _lines.back() = "frames " + std::to_string(before + n);
      return;
    }
  }
  _lines.emplace_back(line);
}

void ReplayLog::Comment(std::string_view text) { _lines.push_back("# " + std::string(text)); }

std::string ReplayLog::Script() const {
  std::string out;
  for (const std::string& line : _lines) {
    out += line;
    out += '\n';
  }
  out += "state\nevents\n";
  return out;
}

}  // namespace soak
