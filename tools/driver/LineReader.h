#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace driver {

// Splits the driver's input into lines of bounded length, so that input with no line end
// (a device, a huge file) can't take memory without bound.
class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 64 * 1024;

  enum class Status {
    Line,     // `line` holds the next line, without its end
    TooLong,  // a line passed kMaxLine bytes: the rest of it is skipped by the next call
    End,
  };

  explicit LineReader(std::istream& in) : _in(in) {}
  Status Next(std::string& line);

 private:
  std::istream& _in;
  bool _skipping = false;
};

}  // namespace driver
