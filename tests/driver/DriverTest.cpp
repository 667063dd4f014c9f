/*
 * Tests the driver that takes one text command per line and answers with one JSON object. Most
 * tests talk to a Driver in process through Reply, changing the game with commands and reading the
 * result back with "state" or "events". A new driver has already run one frame, so frame counts
 * here start from 1. The last tests start the real executable with a script file and check its
 * replies, its exit status and what it leaves in a data folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "tests/support/Unprivileged.h"
#include "tools/driver/Driver.h"
#include "tools/driver/LineReader.h"

namespace {

using nlohmann::json;

// For lines that must be answered: no reply fails the test and yields null JSON instead of reading
// an empty optional. Blank lines and comments get no reply, so they go to Handle directly.
json Reply(driver::Driver& d, const std::string& line) {
  auto r = d.Handle(line);
  EXPECT_TRUE(r.has_value()) << line;
  return r ? json::parse(*r) : json();
}

TEST(Driver, StartsInTheTitleSceneAfterItsFirstFrame) {
  driver::Driver d({});
  json s = Reply(d, "state")["state"];
  EXPECT_EQ(s["frame"], 1);
  EXPECT_EQ(s["scene"], 0);
  EXPECT_NEAR(s["time"].get<double>(), 1.0 / 60, 1e-6);
  EXPECT_EQ(s["timeScale"], 1);
  EXPECT_TRUE(s.contains("prefs"));
  // Reading events empties the queue, so the scene event of the start-up has to be checked from
  // this one copy.
  json ev = Reply(d, "events")["events"];
  ASSERT_FALSE(ev.empty());
  EXPECT_EQ(ev[0]["t"], "scene");
  EXPECT_EQ(ev[0]["index"], 0);
  EXPECT_TRUE(Reply(d, "events")["events"].empty()) << "events are handed out once";
}

TEST(Driver, BadLinesGetErrorRepliesAndTheDriverGoesOn) {
  driver::Driver d({});
  for (const char* line : {"bogus",
                           "frames",
                           "frames -1",
                           "frames 1.5",
                           "frames x",
                           "frames 1 2",
                           "seconds -2",
                           "frame 0",
                           "frame 11",
                           "frame nan",
                           "seed -1",
                           "screen 10",
                           "screen -1 5",
                           "load 2",
                           "load",
                           "key home",
                           "touch 1",
                           "touch a b",
                           "prefs",
                           "prefs set vault k 1",
                           "prefs set plain k 99999999999",
                           "prefs delete plain",
                           "state now",
                           "events 1",
                           "press NoSuchHandler",
                           "press",
                           "\xff\xfe"}) {
    auto r = d.Handle(line);
    ASSERT_TRUE(r) << line;
    // Parsing is a check in itself: the parser throws on invalid UTF-8, so a reply that echoed the
    // bytes \xff\xfe raw would fail here.
    json j = json::parse(*r);
    EXPECT_EQ(j["ok"], false) << line;
    EXPECT_FALSE(j["error"].get<std::string>().empty()) << line;
  }
  EXPECT_FALSE(d.Handle("").has_value());
  EXPECT_FALSE(d.Handle("   ").has_value());
  EXPECT_FALSE(d.Handle("# a comment").has_value());
  EXPECT_EQ(Reply(d, "frames 2")["ok"], true);
  // The first frame plus two makes 3, which also shows that none of the refused lines above ran a
  // frame before failing.
  EXPECT_EQ(Reply(d, "state")["state"]["frame"], 3);
}

TEST(Driver, ClockCommands) {
  driver::Driver d({});
  Reply(d, "frame 0.25");
  Reply(d, "seconds 1");
  json s = Reply(d, "state")["state"];
  // The start-up frame, one long frame, and one second in 60 steps of 1/60: 62 frames in all.
  EXPECT_EQ(s["frame"], 1 + 1 + 60);
  EXPECT_NEAR(s["unscaledTime"].get<double>(), 1.0 / 60 + 0.25 + 1.0, 1e-5);
  // The 10 seconds asked for add only 1/3, so the unscaled time goes from about 1.267 to 1.6.
  Reply(d, "frame 10");  // a very long frame is capped
  EXPECT_NEAR(Reply(d, "state")["state"]["unscaledTime"].get<double>(),
              1.0 / 60 + 0.25 + 1.0 + 1.0 / 3, 1e-5);
}

// Lines go straight to Handle here, so even a newline inside one counts as a gap between words.
// The running frame count goes 3, 6, 7, 8 and then stays at 8, because the two refused lines must
// not advance the clock.
TEST(Driver, WordsAreSplitOnAnyRunOfWhiteSpace) {
  driver::Driver d({});
  int frame = 1;
  const struct {
    const char* line;
    int frames;  // -1: an error (two arguments)
  } cases[] = {{"frames\t2", 2},   {"  frames   3  ", 3}, {"\vframes\f1\r", 1},
               {"frames\n\n1", 1}, {"frames 1\t2", -1},   {"frames 1 \v 2 ", -1}};
  for (const auto& c : cases) {
    const json r = Reply(d, c.line);
    EXPECT_EQ(r["ok"], c.frames >= 0) << c.line;
    if (c.frames > 0) frame += c.frames;
    EXPECT_EQ(Reply(d, "state")["state"]["frame"], frame) << c.line;
  }
}

// The browser's page hook: the state of a game another loop runs, and nothing else.
TEST(Driver, AnObserverServesTheGamesStateAndRefusesCommands) {
  driver::Driver d({});
  Reply(d, "load 1");
  Reply(d, "frames 30");
  // Observe is given no driver, so it finds the running game through state shared in the process.
  // It is made after d has loaded a scene, and d must outlive its use.
  const std::unique_ptr<driver::Driver> observer = driver::Driver::Observe();
  const json full = Reply(d, "state")["state"];
  // No frame runs between the two state calls, so the fields can be compared for exact equality.
  const json seen = Reply(*observer, "state")["state"];
  for (const char* key : {"frame", "scene", "labels", "controls", "gameMode", "continueMode",
                          "popup", "settings", "audio", "focus", "stats", "prefs"}) {
    EXPECT_EQ(seen[key], full[key]) << key;
  }
  ASSERT_TRUE(seen["play"].is_object());
  for (const char* key : {"board", "score", "hint"}) {
    ASSERT_TRUE(full["play"].contains(key)) << key;
    EXPECT_EQ(seen["play"][key], full["play"][key]) << key;
  }
  // An observer refuses "events" too, though other drivers accept it; "state now" fails for its
  // extra word, as it does anywhere.
  for (const char* line : {"frames 1", "tap 1 1", "events", "state now"}) {
    const json r = Reply(*observer, line);
    EXPECT_EQ(r["ok"], false) << line;
  }
  EXPECT_EQ(Reply(d, "state")["state"]["frame"], full["frame"]) << "the observer ran no frame";
}

TEST(Driver, PrefsCommandsWriteTheStoresTheGameReads) {
  driver::Driver d({});
  Reply(d, "prefs set protected bestScore_classic 1200");
  Reply(d, "prefs set plain Pref_UserReviewCheck 1");
  json p = Reply(d, "state")["state"]["prefs"];
  EXPECT_EQ(p["protected"]["bestScore_classic"], 1200);
  EXPECT_EQ(p["plain"]["Pref_UserReviewCheck"], 1);
  // Deleting removes the key itself; a value left at 0 would still be contained and fail the next
  // check.
  Reply(d, "prefs delete protected bestScore_classic");
  EXPECT_FALSE(Reply(d, "state")["state"]["prefs"]["protected"].contains("bestScore_classic"));
}

TEST(Driver, PrefsCommandsAnswerAnErrorWhenNothingWasStored) {
  {
    driver::Driver d({});
    json r = Reply(d, "prefs set plain \xff\xfe 1");  // JSON can't hold the key
    EXPECT_EQ(r["ok"], false);
    EXPECT_TRUE(Reply(d, "state")["state"]["prefs"]["plain"].empty());
  }
  // A read-only data folder: what is there is read, and a write says it went nowhere.
  const std::filesystem::path dir = testing::TempDir() + "driver_readonly";
  std::error_code ec;
  // A run that stopped early can leave the folder read-only, and its files could not be removed
  // then. Errors are ignored because the folder usually does not exist yet.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);  // an earlier run's
  std::filesystem::remove_all(dir, ec);
  {
    // This driver lives in its own block so that it is gone before the folder is locked and the
    // next driver opens the same stores.
    content::GameOptions options;
    options.dataDir = dir;
    driver::Driver d(options);
    ASSERT_EQ(Reply(d, "prefs set protected bestScore_classic 1200")["ok"], true);
  }
  // Execute permission stays on because files in a folder cannot be opened without it; only
  // writing is taken away.
  std::filesystem::permissions(
      dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Permission bits do not hold back root, so the checks run through RunUnprivileged. They collect
  // their failures as text, and an empty string means everything passed.
  const std::string failures = bp_test::RunUnprivileged([&] {
    content::GameOptions options;
    options.dataDir = dir;
    driver::Driver d(options);
    std::string out;
    json prefs = json::parse(*d.Handle("state"))["state"]["prefs"];
    if (prefs["protected"]["bestScore_classic"] != 1200) out += "stored best not read; ";
    json r = json::parse(*d.Handle("prefs set protected bestScore_timed 5"));
    if (r["ok"] != false || r["error"].get<std::string>().find("not stored") == std::string::npos)
      out += "set answered " + r.dump() + "; ";
    // The key was never stored, yet deleting it must still answer an error in a folder that cannot
    // be written.
    r = json::parse(*d.Handle("prefs delete plain nothing"));
    if (r["ok"] != false) out += "delete answered " + r.dump() + "; ";
    return out;
  });
  // Put back before the final check, so a failure does not leave a locked folder behind.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  EXPECT_EQ(failures, "");
}

// The limit counts the bytes before the newline: kMaxLine of them pass and one more is too long.
// However far over it runs, a line gives one "!" and reading resumes after its newline. An empty
// line is returned as such, a last line needs no newline, and a closing newline adds no extra
// empty line.
TEST(DriverLines, LongLinesAreCutAndReportedOnceAndTheNextLineIsRead) {
  const size_t max = driver::LineReader::kMaxLine;
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> want;  // "!" stands for a line too long
  };
  const Case cases[] = {
      {"plain", "a\n\nb", {"a", "", "b"}},
      {"exactly the limit", std::string(max, 'x') + "\nok\n", {std::string(max, 'x'), "ok"}},
      {"one byte over", std::string(max + 1, 'x') + "\nok\n", {"!", "ok"}},
      {"far over, with NULs", std::string(5 * max, '\0') + "\nok", {"!", "ok"}},
      {"no end at all", std::string(3 * max, 'x'), {"!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.input);
    driver::LineReader reader(in);
    std::vector<std::string> got;
    std::string line;
    for (auto st = reader.Next(line); st != driver::LineReader::Status::End; st = reader.Next(line))
      got.push_back(st == driver::LineReader::Status::TooLong ? "!" : line);
    EXPECT_EQ(got, c.want);
  }
}

TEST(Driver, LoadReportsASceneEvent) {
  driver::Driver d({});
  // Throws away the start-up events, so what is read below comes from the load.
  Reply(d, "events");
  EXPECT_EQ(Reply(d, "load 1")["ok"], true);
  json ev = Reply(d, "events")["events"];
  bool found = false;
  for (const json& e : ev) found |= e["t"] == "scene" && e["index"] == 1;
  EXPECT_TRUE(found) << ev.dump();
  EXPECT_EQ(Reply(d, "state")["state"]["scene"], 1);
}

// Writes the script to a file, runs the driver on it and parses each output line as one JSON
// reply. A bad exit status is recorded as a failure, but the replies are still returned.
std::vector<json> RunDriver(const std::string& args, const std::string& script) {
  // One name per process: ctest runs the tests of this file side by side.
  const std::string path =
      testing::TempDir() + "driver_script-" + std::to_string(::getpid()) + ".txt";
  // The unnamed stream closes at the end of this statement, so the script is complete on disk
  // before the child opens it.
  std::ofstream(path) << script;
  const std::string cmd = std::string(BP_DRIVER_EXE) + " " + args + " --script " + path;
  FILE* p = popen(cmd.c_str(), "r");
  std::vector<json> out;
  // A reply longer than the buffer arrives in pieces; joining them in acc before splitting keeps
  // it whole.
  char buf[1 << 16];
  std::string acc;
  while (p && fgets(buf, sizeof buf, p)) acc += buf;
  // A failed popen becomes -1, so the check below catches it along with nonzero exits. Scripts
  // with bad lines must exit with 0 too.
  const int status = p ? pclose(p) : -1;
  EXPECT_EQ(status, 0) << cmd;
  size_t start = 0;
  while (start < acc.size()) {
    // The last reply is parsed even without a closing newline.
    size_t end = acc.find('\n', start);
    if (end == std::string::npos) end = acc.size();
    out.push_back(json::parse(acc.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

// The real process: a data folder written by one run is what the next run reads.
TEST(DriverProcess, StoresSurviveBetweenRunsWithADataDir) {
  const std::filesystem::path dir = testing::TempDir() + "driver_data";
  // Without this, a score left by an earlier run could pass for the one written here.
  std::filesystem::remove_all(dir);
  auto first = RunDriver("--data-dir " + dir.string(),
                         "prefs set protected bestScore_timed 77\n\nbogus line\nstate\n");
  ASSERT_EQ(first.size(), 3u) << "blank line gets no reply";
  EXPECT_EQ(first[1]["ok"], false);
  auto second = RunDriver("--data-dir " + dir.string(), "state\n");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]["state"]["prefs"]["protected"]["bestScore_timed"], 77);
  // With no data folder nothing is read from disk, so the 77 stored above must not show up.
  auto memory = RunDriver("", "state\n");
  EXPECT_FALSE(memory[0]["state"]["prefs"]["protected"].contains("bestScore_timed"));
}

TEST(DriverProcess, AnOverlongLineGetsOneShortErrorAndAFolderIsNoScript) {
  auto replies = RunDriver("", std::string(1 << 20, 'a') + "\nframes 1\n");
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0]["ok"], false);
  EXPECT_LT(replies[0].dump().size(), 200u) << "the line is not echoed";
  EXPECT_EQ(replies[1]["ok"], true);
  // Input comes from /dev/null, so the driver cannot sit waiting on a terminal if it goes on to
  // read commands.
  const std::string cmd =
      std::string(BP_DRIVER_EXE) + " --script " + testing::TempDir() + " </dev/null 2>/dev/null";
  const int status = std::system(cmd.c_str());
  // The value from system is a wait status, and its exit code means something only if the process
  // ended by itself.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
