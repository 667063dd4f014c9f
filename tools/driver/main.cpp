/*
 * Runs the game as a line-by-line command server. The command line is parsed and checked first,
 * then the data folder is locked, and only then is the driver built, so a refused start doesn't
 * touch the stores. After that each line from the script or standard input goes to the driver, and
 * a reply, if there is one, is written out before the next line is read.
 */
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/cli/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "tools/driver/Driver.h"
#include "tools/driver/LineReader.h"

namespace {

constexpr const char* kUsage =
    "usage: blockpop-driver [--data-dir DIR] [--seed N] [--language CODE] [--script FILE] [--help] "
    "[--version]\n";

}  // namespace

// A fault in setting up the command line (a programming mistake) or out of memory: one line.
int main(int argc, char** argv) try {
  content::GameOptions options;
  std::string script;
  CLI::App app(
      "The game without a window: reads driver commands, one a line, from FILE or standard "
      "input, and answers each on standard output.",
      "blockpop-driver");
  eng::cli::Prepare(app);
  // Kept apart from the options so that an empty value leaves options.dataDir unset, which means
  // in memory only.
  std::string dataDir;
  app.add_option("--data-dir", dataDir, "Keep the stores in DIR (default: in memory only)")
      ->type_name("DIR");
  app.add_option("--seed", options.seed, "Seed of the game's randomness (default 1)")
      ->type_name("N")
      ->check(eng::cli::Whole(0, 0x7FFFFFFFFFFFFFFFLL, "takes a whole number >= 0"));
  app.add_option("--language", options.language,
                 "Speak this language from the start, as a player's environment would (not stored)")
      ->type_name("CODE");
  app.add_option("--script", script, "Read the commands from FILE")->type_name("FILE");
  // A status here ends the run with that exit code; without one, the options above hold their
  // parsed values.
  if (const std::optional<int> status = eng::cli::Parse(app, argc, argv, kUsage)) return *status;
  if (!dataDir.empty()) options.dataDir = dataDir;
  const auto refuse = [&app](const std::string& why) { return eng::cli::Refuse(app, why, kUsage); };
  std::ifstream file;
  if (!script.empty()) {
    // A folder opens as a stream that reads as empty: refuse it rather than run nothing.
    struct stat st {};
    // A path that stat can't read passes this test and is reported by the failed open below.
    if (::stat(script.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      return refuse("the script " + script + " is a folder, not a file of commands");
    }
    file.open(script);
    if (!file) return refuse("cannot open script " + script);
  }
  // One run at a time per data folder (the window's rule too): a second one would save over
  // what the first stored.
  if (std::string busy; options.dataDir && !eng::Prefs::LockDataFolder(*options.dataDir, &busy)) {
    // Exit status 3 marks a busy data folder, apart from the 1 used for an exception.
    std::fprintf(stderr, "blockpop-driver: %s; not starting\n", busy.c_str());
    return 3;
  }
  std::istream& in = script.empty() ? std::cin : file;
  // Has to come before the first read or write on the standard streams.
  std::ios::sync_with_stdio(false);
  driver::Driver d(options);
  driver::LineReader reader(in);
  std::string line;
  // Built once, since the text is the same for each line past the limit of 65536 bytes.
  const std::string tooLong = driver::Driver::ErrorReply(
      "line longer than " + std::to_string(driver::LineReader::kMaxLine) + " bytes; skipped");
  for (auto status = reader.Next(line); status != driver::LineReader::Status::End;
       status = reader.Next(line)) {
    const std::optional<std::string> reply =
        status == driver::LineReader::Status::TooLong ? tooLong : d.Handle(line);
    if (reply) {
      std::cout << *reply << '\n';
      // LineReader takes bytes straight from the stream buffer, which bypasses std::cin's usual
      // flush of std::cout. Without this, a program waiting for the answer before sending its next
      // line could wait forever.
      std::cout.flush();
    }
  }
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "blockpop-driver: %s\n", e.what());
  return 1;
}
