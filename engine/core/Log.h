#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Error };

// The process-wide log. Lines are plain texts; the switch decides whether sinks that only
// show lines (stderr) print them, while recording sinks still see every line with the flag.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view text, bool shown)>;

  static void Info(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  static void SetEnabled(bool enabled);
  static bool Enabled();

  // Returns an id for RemoveSink. Sinks are called on the thread that logs.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Prints shown lines to stderr.
  static int AddStderrSink();
};

}  // namespace eng
