#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "tools/driver/Driver.h"
#include "tools/driver/LineReader.h"

namespace {

int Usage(const char* why) {
  std::fprintf(
      stderr,
      "blockpop-driver: %s\nusage: blockpop-driver [--data-dir DIR] [--seed N] [--script FILE]\n",
      why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  content::GameOptions options;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--data-dir" && hasValue) {
      options.dataDir = argv[++i];
    } else if (arg == "--seed" && hasValue) {
      auto seed = driver::Driver::ParseInt(argv[++i], 0, 0x7FFFFFFFFFFFFFFFLL);
      if (!seed) return Usage("--seed takes a whole number >= 0");
      options.seed = static_cast<uint64_t>(*seed);
    } else if (arg == "--script" && hasValue) {
      script = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      return Usage("help");
    } else {
      return Usage(("unknown or incomplete option " + arg).c_str());
    }
  }
  std::ifstream file;
  if (!script.empty()) {
    // A folder opens as a stream that reads as empty: refuse it rather than run nothing.
    struct stat st {};
    if (::stat(script.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      return Usage(("the script " + script + " is a folder, not a file of commands").c_str());
    }
    file.open(script);
    if (!file) return Usage(("cannot open script " + script).c_str());
  }
  // One run at a time per data folder (the window's rule too): a second one would save over
  // what the first stored.
  if (std::string busy; options.dataDir && !eng::Prefs::LockDataFolder(*options.dataDir, &busy)) {
    std::fprintf(stderr, "blockpop-driver: %s; not starting\n", busy.c_str());
    return 3;
  }
  std::istream& in = script.empty() ? std::cin : file;
  std::ios::sync_with_stdio(false);
  driver::Driver d(options);
  driver::LineReader reader(in);
  std::string line;
  const std::string tooLong = driver::Driver::ErrorReply(
      "line longer than " + std::to_string(driver::LineReader::kMaxLine) + " bytes; skipped");
  for (auto status = reader.Next(line); status != driver::LineReader::Status::End;
       status = reader.Next(line)) {
    const std::optional<std::string> reply =
        status == driver::LineReader::Status::TooLong ? tooLong : d.Handle(line);
    if (reply) {
      std::cout << *reply << '\n';
      std::cout.flush();
    }
  }
  return 0;
}
