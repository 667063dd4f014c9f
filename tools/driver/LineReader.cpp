#include "tools/driver/LineReader.h"

namespace driver {

LineReader::Status LineReader::Next(std::string& line) {
  line.clear();
  std::streambuf* buf = _in.rdbuf();
  if (buf == nullptr) return Status::End;
  using Traits = std::streambuf::traits_type;
  int c = buf->sbumpc();
  if (_skipping) {
    // The rest of the line reported as too long.
    while (!Traits::eq_int_type(c, Traits::eof()) && c != '\n') c = buf->sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) return Status::End;
    _skipping = false;
    c = buf->sbumpc();
  }
  for (; !Traits::eq_int_type(c, Traits::eof()); c = buf->sbumpc()) {
    if (c == '\n') return Status::Line;
    if (line.size() == kMaxLine) {
      // Reported at once, so that a line with no end still gets its answer.
      line.clear();
      _skipping = true;
      return Status::TooLong;
    }
    line.push_back(Traits::to_char_type(c));
  }
  return line.empty() ? Status::End : Status::Line;
}

}  // namespace driver
