// The driver's input on any bytes: split into lines as the driver splits them, each line
// parsed and run against a freshly started game. Every line gets at most one reply, and each
// reply is one line of JSON with "ok".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "tools/driver/Driver.h"
#include "tools/driver/LineReader.h"

namespace {

// Commands that run frames are bounded here, so that one input can't run for minutes (a
// long run is a test of the game, not of the parser).
bool TooLong(const std::string& line) {
  std::istringstream in(line);
  std::string word, count;
  in >> word >> count;
  if (word == "frames") return !driver::Driver::ParseInt(count, 0, 120);
  if (word == "seconds") return !driver::Driver::ParseNumber(count, 0, 2);
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (eng::Log::SetEnabled(false), true);
  (void)quiet;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  driver::LineReader reader(in);
  driver::Driver d({});
  std::string line;
  int lines = 0;
  for (auto st = reader.Next(line); st != driver::LineReader::Status::End && lines < 64;
       st = reader.Next(line), ++lines) {
    if (st == driver::LineReader::Status::TooLong || TooLong(line)) continue;
    const std::optional<std::string> reply = d.Handle(line);
    if (!reply) continue;
    if (reply->find('\n') != std::string::npos) std::abort();
    const nlohmann::json j = nlohmann::json::parse(*reply, nullptr, false);
    if (!j.is_object() || !j.contains("ok") || !j["ok"].is_boolean()) std::abort();
  }
  return 0;
}
