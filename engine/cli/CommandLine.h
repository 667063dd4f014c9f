#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace eng::cli {

// Every program's command line, one way: `--help` (also -h) prints the options on stdout and
// exits 0, `--version` prints "<program> <version>" and exits 0, and a mistake prints one line
// on stderr ("<program>: <what is wrong>") and the usage, and exits 2.
//
// Sets `--version` and the help of `app` (made as CLI::App(description, program)) that way.
void Prepare(CLI::App& app);
// The version line `--version` prints.
std::string VersionLine(const std::string& program);
// Parses the command line into `app`'s options; `usage` is the short synopsis printed after a
// mistake (its first line begins "usage: <program>"). nullopt: go on with the options set; else
// the exit status, everything already printed.
std::optional<int> Parse(CLI::App& app, int argc, char** argv, const std::string& usage);
// A check for a whole number from `lo` to `hi` (decimal digits, a sign only before negative
// numbers); `why` is the message when it is not one ("--x: <why>").
CLI::Validator Whole(long long lo, long long hi, const std::string& why);

// One line on stderr and the usage, for a mistake found after parsing; returns 2.
int Refuse(const CLI::App& app, const std::string& why, const std::string& usage);

}  // namespace eng::cli
