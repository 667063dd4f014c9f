#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "tools/driver/Driver.h"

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
    file.open(script);
    if (!file) return Usage(("cannot open script " + script).c_str());
  }
  std::istream& in = script.empty() ? std::cin : file;
  std::ios::sync_with_stdio(false);
  driver::Driver d(options);
  std::string line;
  while (std::getline(in, line)) {
    if (auto reply = d.Handle(line)) {
      std::cout << *reply << '\n';
      std::cout.flush();
    }
  }
  return 0;
}
