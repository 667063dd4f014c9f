/*
 * Sets up a CLI11 parser and turns its exceptions into printed text and an exit status. Prepare
 * comes before Parse and reads the program's name at once, so the name must be set by then.
 */
#include "engine/cli/CommandLine.h"

#include <charconv>
#include <cstdio>
#include <iostream>

#include "BuildVersion.h"

namespace eng::cli {

void Prepare(CLI::App& app) {
  app.set_version_flag("--version", VersionLine(app.get_name()), "Print the version and exit");
  app.set_help_flag("-h,--help", "Print this help and exit");
  // Anything not understood is a mistake.
  app.allow_extras(false);
}

std::string VersionLine(const std::string& program) { return program + " " + BP_VERSION_FULL; }

CLI::Validator Whole(long long lo, long long hi, const std::string& why) {
  return CLI::Validator(
      [lo, hi, why](std::string& text) -> std::string {
        long long v = 0;
        const char* end = text.data() + text.size();
        const auto [p, ec] = std::from_chars(text.data(), end, v);
        // An empty result means the text passed. With limits 1 to 10, "11" is out of range, "5x"
        // leaves text unread and "+5" is refused because from_chars takes no plus sign.
        if (text.empty() || ec != std::errc() || p != end || v < lo || v > hi) return why;
        return "";
      },
      "", "whole");
}

int Refuse(const CLI::App& app, const std::string& why, const std::string& usage) {
  std::fprintf(stderr, "%s: %s\n%s", app.get_name().c_str(), why.c_str(), usage.c_str());
  return 2;
}

std::optional<int> Parse(CLI::App& app, int argc, char** argv, const std::string& usage) {
  try {
    // Help and version requests are ParseErrors too, so their handlers stand before the general
    // one, which would return 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help() << std::flush;
    return 0;
  } catch (const CLI::CallForVersion& v) {
    std::cout << v.what() << '\n' << std::flush;
    return 0;
  } catch (const CLI::ParseError& e) {
    // CLI11's messages are one line; keep them so.
    std::string why = e.what();
    for (char& c : why) {
      if (c == '\n') c = ' ';
    }
    return Refuse(app, why, usage);
  }
  return std::nullopt;
}

}  // namespace eng::cli
