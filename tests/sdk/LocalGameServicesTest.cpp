#include "sdk/games/LocalGameServices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "tests/engine/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// 0.3 s at 60 frames a second is 18 frames; one more makes 19.
constexpr int kSignInFrames = 19;  // 0.3 s at 1/60 s, and the frame after

// 2025-03-14 12:00 UTC; the date is local, so tests compare with what the clock's day gives.
constexpr std::time_t kNoon = 1741953600;

// Gives each test its own folder, error list, clock and service. Make builds the service as a
// launch would, and SignedIn also runs the frames until sign-in is done.
class LocalGameServicesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    char name[] = "/tmp/bp-games-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir = name;
    file = dir / "games.json";
    // The sink holds `this`, so TearDown has to remove it before the fixture goes. Levels other
    // than Error are ignored, which lets tests count errors exactly.
    sink = eng::Log::AddSink([this](eng::LogLevel level, std::string_view text, bool) {
      if (level == eng::LogLevel::Error) errors.emplace_back(text);
    });
    eng::Screen::Set(540, 960);
    auto* cam = world().Create("Main Camera")->AddComponent<eng::Camera>();
    // Half of the screen height of 960.
    cam->orthographicSize = 480;
  }
  void TearDown() override {
    // The service goes first, while its log sink, its folder and the engine world are all still
    // there.
    services.reset();
    eng::Log::RemoveSink(sink);
    // With an error code remove_all reports failure instead of throwing, so the engine's own
    // TearDown still runs.
    std::error_code ec;
    fs::remove_all(dir, ec);
    EngineTest::TearDown();
  }

  // Builds the service, sets its clock and registers all names before Open reads the file. The
  // assignment creates the new service before it destroys the old one, so a test that plays a
  // relaunch calls services.reset() first.
  sdk::LocalGameServices& Make() {
    services = std::make_unique<sdk::LocalGameServices>();
    // Reads `now` at each call, so a test changes the service's date by assigning to `now`.
    services->clock = [this] { return now; };
    services->RegisterLeaderboard("lb.classic", "Classic");
    services->RegisterLeaderboard("lb.timed", "Timed");
    services->RegisterAchievement("ach.mega", "Mega Shot", "Pop 20 blocks\nat once.");
    services->RegisterAchievement("ach.clean", "Clean Sweep", "Clear a board.");
    services->Open(file);
    return *services;
  }
  sdk::LocalGameServices& SignedIn() {
    Make();
    Frames(kSignInFrames);
    EXPECT_TRUE(services->IsSignedIn());
    return *services;
  }
  // The local date of `now` as "YYYY-MM-DD": 10 characters and a NUL, which fit in 16. Going
  // through the local zone keeps the tests right wherever they run.
  std::string Today() const {
    std::tm t{};
    localtime_r(&now, &t);
    char s[16];
    std::strftime(s, sizeof s, "%Y-%m-%d", &t);
    return s;
  }
  static void WriteRaw(const fs::path& f, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes can be read back as
    // soon as the function returns.
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::vector<std::string> Aside() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      if (n.rfind("games.json.damaged-", 0) == 0) out.push_back(n);
    }
    return out;
  }
  // Texts of the open screen, by object name path "Row 1/Score".
  std::string TextAt(const std::string& path) const {
    eng::GameObject* node = services->screen()->content();
    if (!node) return "<closed>";
    // Each turn of the loop resolves one part of the path below the node found before. For "Row
    // 1/Score" the slash is at 5, so the first part is "Row 1", `start` becomes 6 and "Score" is
    // then looked for inside that row only.
    size_t start = 0;
    while (node) {
      const size_t slash = path.find('/', start);
      const std::string part =
          path.substr(start, slash == std::string::npos ? slash : slash - start);
      eng::GameObject* next = nullptr;
      // Searches all descendants with an explicit stack, so a part may sit deeper than a direct
      // child. The node itself is never matched.
      std::vector<eng::GameObject*> stack{node};
      while (!stack.empty() && !next) {
        eng::GameObject* o = stack.back();
        stack.pop_back();
        for (eng::GameObject* c : o->children()) {
          // alive() passes over objects that are dead but still in the tree. Among children of one
          // parent with the same name, the last one wins.
          if (c->name == part && c->alive()) next = c;
          stack.push_back(c);
        }
      }
      node = next;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    // The markers differ so that a failed check tells whether the screen was closed, the object
    // missing or its Text absent.
    if (!node) return "<none>";
    const auto* t = node->GetComponent<eng::Text>();
    return t ? t->text : "<no text>";
  }
  // Searches from every root of the world and returns the first button with this handler, or null.
  // An empty argument matches any button of that handler.
  eng::Button* ButtonNamed(const std::string& handler, const std::string& argument = "") {
    std::vector<eng::Button*> buttons;
    for (eng::GameObject* r : world().Roots()) r->GetComponentsInChildren(buttons);
    for (eng::Button* b : buttons) {
      if (b->handler == handler && (argument.empty() || b->argument == argument)) return b;
    }
    return nullptr;
  }

  fs::path dir, file;
  int sink = -1;
  std::vector<std::string> errors;
  // Starts at a fixed moment, so no result depends on the day the tests run.
  std::time_t now = kNoon;
  std::unique_ptr<sdk::LocalGameServices> services;
};

TEST_F(LocalGameServicesTest, SignsInAMomentAfterStartAndAnswersOnTheMainThreadLater) {
  sdk::LocalGameServices& games = Make();
  EXPECT_FALSE(games.IsSignedIn());
  std::vector<std::string> seen;
  // Before sign-in a report is refused, but its answer still waits for the next frame; `seen` is
  // empty right after the calls.
  games.ReportScore(100, "lb.classic",
                    [&](bool ok) { seen.push_back(ok ? "early ok" : "early no"); });
  games.Authenticate([&](bool ok) { seen.push_back(ok ? "auth ok" : "auth no"); });
  games.ShowLeaderboardUI();  // not signed in: nothing opens
  EXPECT_TRUE(seen.empty());
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"early no"}));
  EXPECT_EQ(games.screen()->page(), sdk::GameServicesScreen::Page::None);
  Frames(kSignInFrames);
  EXPECT_TRUE(games.IsSignedIn());
  EXPECT_EQ(seen, (std::vector<std::string>{"early no", "auth ok"}));
  // The early report was dropped, not held back until sign-in.
  EXPECT_TRUE(games.records().Scores("lb.classic").empty());

  seen.clear();
  // Already signed in, and still answered a frame later, so callers never get their completion
  // inside the call.
  games.Authenticate([&](bool ok) { seen.push_back(ok ? "again ok" : "again no"); });
  EXPECT_TRUE(seen.empty());
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"again ok"}));
}

TEST_F(LocalGameServicesTest, LeaderboardsKeepTheBestTenWithDatesAcrossLaunches) {
  sdk::LocalGameServices& games = SignedIn();
  std::vector<bool> results;
  auto done = [&](bool ok) { results.push_back(ok); };
  // Twelve scores for a board that keeps ten: 50 and 100 must fall out. The two 700s test how ties
  // are ordered.
  const int64_t reported[] = {300, 900, 100, 700, 700, 1200, 50, 400, 800, 600, 200, 1000};
  for (size_t i = 0; i < std::size(reported); ++i) {
    now = kNoon + static_cast<std::time_t>(i) * 86400;  // one game a day
    games.ReportScore(reported[i], "lb.classic", done);
  }
  // 3 times 2 to the 40th, far beyond 32 bits, to test both the record and the file.
  games.ReportScore(int64_t{3} << 40, "lb.timed", done);
  games.ReportScore(5, "lb.nowhere", done);  // never registered
  games.ReportScore(-5, "lb.timed", done);
  Frames(1);
  EXPECT_EQ(results.size(), std::size(reported) + 3);
  // The unregistered board and the negative score are refused, each with an error line. All 15
  // reports are answered, refused or not.
  EXPECT_EQ(std::count(results.begin(), results.end(), false), 2);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("'lb.nowhere'"), std::string::npos) << errors[0];

  auto check = [&](const sdk::GameServicesRecords& r) {
    const auto& s = r.Scores("lb.classic");
    ASSERT_EQ(s.size(), 10u);
    std::vector<int64_t> scores;
    for (const auto& e : s) scores.push_back(e.score);
    EXPECT_EQ(scores, (std::vector<int64_t>{1200, 1000, 900, 800, 700, 700, 600, 400, 300, 200}));
    // The two 700s keep their order (the 4th and 5th game), and the dates tell them apart.
    now = kNoon + 3 * 86400;
    const std::string day4 = Today();
    now = kNoon + 4 * 86400;
    // In the sorted list 1200, 1000, 900 and 800 take places 0 to 3, so the 700s are at 4 and 5.
    // They came from indexes 3 and 4 of `reported`, hence the dates 3 and 4 days after kNoon.
    EXPECT_EQ(s[4].date, day4);
    EXPECT_EQ(s[5].date, Today());
    ASSERT_EQ(r.Scores("lb.timed").size(), 1u);
    EXPECT_EQ(r.Scores("lb.timed")[0].score, int64_t{3} << 40);
  };
  check(games.records());

  // The next launch reads the same file.
  services.reset();
  // Nothing asked for a save before this, so the reports themselves must have put the records on
  // disk.
  Reset();
  sdk::LocalGameServices& again = Make();
  check(again.records());
  EXPECT_TRUE(Aside().empty());
}

TEST_F(LocalGameServicesTest, AchievementsUnlockOnceAndNeverGoBack) {
  sdk::LocalGameServices& games = SignedIn();
  std::vector<bool> results;
  auto done = [&](bool ok) { results.push_back(ok); };
  // Partial progress is stored, but without an unlock date.
  games.ReportProgress("ach.mega", 40, done);
  EXPECT_EQ(games.records().FindAchievement("ach.mega")->progress, 40);
  EXPECT_TRUE(games.records().FindAchievement("ach.mega")->unlocked.empty());
  games.ReportProgress("ach.mega", 100, done);
  const std::string unlockDay = Today();
  now += 5 * 86400;
  games.ReportProgress("ach.mega", 100, done);  // reported again each time its rule fires
  // Lower progress is accepted and answered with true, yet the record stays at 100 with its first
  // date.
  games.ReportProgress("ach.mega", 10, done);
  // Every ordered comparison with NaN is false, so a check such as "below 0 or above 100" alone
  // would let it through. It must be refused.
  games.ReportProgress("ach.clean", std::nan(""), done);
  games.ReportProgress("ach.unknown", 100, done);
  Frames(1);
  EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, false, false}));
  const auto* mega = games.records().FindAchievement("ach.mega");
  EXPECT_EQ(mega->progress, 100);
  EXPECT_EQ(mega->unlocked, unlockDay);
  // A refused report leaves no record at all, so the result is null and not an entry at zero.
  EXPECT_EQ(games.records().FindAchievement("ach.clean"), nullptr);

  services.reset();
  Reset();
  EXPECT_EQ(Make().records().FindAchievement("ach.mega")->unlocked, unlockDay);
}

TEST_F(LocalGameServicesTest, ADamagedFileReadsAsEmptyWithOneErrorAndIsKeptAside) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t classicScores;  // what survives
    bool megaUnlocked;
  };
  // In "one bad board" the score of 10 survives, -4 is dropped, "many" is no list and the
  // achievement is kept. In the last case month 13 with day 40 is no date and progress 250 is
  // above 100, so nothing is left. The binary case gives its length because it starts with NUL.
  const std::vector<Case> cases = {
      {"not JSON", "{\"leaderboards\": {\"lb.classic\": [", 0, false},
      {"not an object", "[1, 2, 3]", 0, false},
      {"binary", std::string("\x00\xff\xfe garbage", 11), 0, false},
      {"one bad board",
       R"({"leaderboards": {"lb.classic": [{"score": 10, "date": "2025-01-02"},
                                           {"score": -4, "date": "2025-01-02"}],
                           "lb.timed": "many"},
           "achievements": {"ach.mega": {"progress": 100, "unlocked": "2025-01-02"}}})",
       1, true},
      {"impossible achievement",
       R"({"leaderboards": {"lb.classic": [{"score": 10, "date": "2025-13-40"}]},
           "achievements": {"ach.mega": {"progress": 250}}})",
       0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the folder, so the one copy counted below belongs to this case.
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    WriteRaw(file, c.bytes);
    errors.clear();
    sdk::LocalGameServices& games = Make();
    // One line per damaged file, however many entries in it were bad.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Aside().size(), 1u);
    EXPECT_EQ(games.records().Scores("lb.classic").size(), c.classicScores);
    const auto* mega = games.records().FindAchievement("ach.mega");
    EXPECT_EQ(mega != nullptr && !mega->unlocked.empty(), c.megaUnlocked);
    // The next change writes a sound file again, keeping what was read.
    Frames(kSignInFrames);
    games.ReportScore(77, "lb.classic", nullptr);
    services.reset();
    Reset();
    errors.clear();
    // What survived plus the 77 just reported: 1 or 2. The relaunch must log nothing, which shows
    // that the rewritten file is sound.
    EXPECT_EQ(Make().records().Scores("lb.classic").size(), c.classicScores + 1);
    EXPECT_TRUE(errors.empty());
    services.reset();
    Reset();
  }
}

TEST_F(LocalGameServicesTest, ScreensShowTheRecordsOverTheGameAndSurviveASceneLoad) {
  sdk::LocalGameServices& games = SignedIn();
  games.ReportScore(12345, "lb.classic", nullptr);
  games.ReportScore(800, "lb.classic", nullptr);
  games.ReportProgress("ach.mega", 100, nullptr);

  games.ShowLeaderboardUI();
  Frames(1);
  EXPECT_EQ(games.screen()->page(), sdk::GameServicesScreen::Page::Leaderboards);
  EXPECT_EQ(TextAt("Title"), "Leaderboards");
  // Scores are shown with commas between thousands.
  EXPECT_EQ(TextAt("Row 1/Score"), "12,345");
  EXPECT_EQ(TextAt("Row 2/Score"), "800");
  EXPECT_EQ(TextAt("Row 3/Score"), "<none>");
  // The Timed tab: nothing yet there.
  ASSERT_NE(ButtonNamed("ShowLeaderboard", "lb.timed"), nullptr);
  // Clicked directly, without a frame of input. lb.timed was registered second, so its index is 1.
  ButtonNamed("ShowLeaderboard", "lb.timed")->Click();
  EXPECT_EQ(games.screen()->leaderboardIndex(), 1);
  EXPECT_EQ(TextAt("Empty"), "No scores yet");
  // A report while the screen is open shows at once.
  games.ReportScore(4242, "lb.timed", nullptr);
  // No frame runs between the report and this check, so the rows are rebuilt within the call.
  EXPECT_EQ(TextAt("Row 1/Score"), "4,242");

  eng::SceneManager::Register(0, "Empty", [] {});
  // Loads a scene that creates nothing; rows still there afterwards can't have belonged to the old
  // scene.
  eng::SceneManager::LoadScene(0);
  Frames(1);
  EXPECT_EQ(TextAt("Row 1/Score"), "4,242");

  games.ShowAchievementsUI();
  Frames(1);
  EXPECT_EQ(TextAt("Title"), "Achievements");
  // The 2 counts registered achievements, including ach.clean, which has no record yet.
  EXPECT_EQ(TextAt("Subtitle"), "1 of 2 unlocked");
  EXPECT_EQ(TextAt("Achievement Mega Shot/Name"), "Mega Shot");
  // The description is split at its newline, and the second line gets an object of its own.
  EXPECT_EQ(TextAt("Achievement Mega Shot/Description 2"), "at once.");
  EXPECT_EQ(TextAt("Achievement Clean Sweep/Status"), "Locked");
  // Only the start is compared, as the rest of the text varies with the unlock date.
  EXPECT_EQ(TextAt("Achievement Mega Shot/Status").rfind("Unlocked ", 0), 0u);
}

TEST_F(LocalGameServicesTest, LeaderboardRowsShowTheDayTheMonthAndTheYear) {
  // Leading zeros go from both day and year: "02" shows as 2 and "0987" as 987.
  const struct {
    const char* date;
    const char* shown;
  } rows[] = {{"2025-01-02", "2 Jan 2025"},
              {"1999-12-31", "31 Dec 1999"},
              {"2024-02-29", "29 Feb 2024"},
              {"0987-10-10", "10 Oct 987"}};
  std::string scores;
  int score = 1000;
  for (const auto& r : rows) {
    // The scores fall from 1000 by one per entry, so row i + 1 on screen is rows[i] here, whatever
    // the dates are.
    scores += std::string(scores.empty() ? "" : ", ") + "{\"score\": " + std::to_string(score--) +
              ", \"date\": \"" + r.date + "\"}";
  }
  WriteRaw(file, R"({"leaderboards": {"lb.classic": [)" + scores + "]}}");
  sdk::LocalGameServices& games = SignedIn();
  EXPECT_TRUE(errors.empty());
  games.ShowLeaderboardUI();
  Frames(1);
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(TextAt("Row " + std::to_string(i + 1) + "/Date"), rows[i].shown) << rows[i].date;
  }
}

// Stands for the game below the screen: counts the input it is given.
struct InputProbe : eng::Behaviour {
  int backs = 0, touches = 0;
  void Update() override {
    if (eng::Input::GetKeyDown(eng::KeyCode::Escape)) ++backs;
    if (eng::Input::touchCount() > 0 || eng::Input::GetMouseButtonUp(0)) ++touches;
  }
};

TEST_F(LocalGameServicesTest, AnOpenScreenTakesTapsAndTheBackKeyClosesItOrTheCloseButton) {
  sdk::LocalGameServices& games = SignedIn();
  auto* game = world().Create("Main")->AddComponent<InputProbe>();
  // Sends a touch and a mouse release at the same point in one frame, since the probe listens to
  // both.
  auto tap = [&](eng::Vec2 p) {
    backend.next.touches.push_back({p, true});
    backend.next.mouseUp = true;
    backend.next.mouse = p;
    Frames(1);
  };

  games.ShowAchievementsUI();
  Frames(1);
  tap({20, 20});    // beside the panel, on the backdrop
  // The middle of the 540 by 960 screen.
  tap({270, 480});  // on the panel
  EXPECT_EQ(game->touches, 0);
  backend.next.back = true;
  Frames(1);
  EXPECT_EQ(game->backs, 0) << "the back key closes the screen and goes no further";
  // The page is None in the frame of the key press, while the check for the removed content comes
  // one frame later.
  EXPECT_EQ(games.screen()->page(), sdk::GameServicesScreen::Page::None);
  Frames(1);
  EXPECT_EQ(games.screen()->content(), nullptr);
  backend.next.back = true;
  Frames(1);
  EXPECT_EQ(game->backs, 1) << "closed, the game has its back key again";

  // Its Close button, found where a player sees it.
  games.ShowLeaderboardUI();
  Frames(1);
  const eng::UiEvents::Control* close = nullptr;
  // Kept in a local because `close` points into it; iterating over a temporary would leave that
  // pointer dangling.
  const auto controls = eng::UiEvents::Controls();
  for (const auto& c : controls) {
    if (c.handler == "CloseGameServicesUI") close = &c;
  }
  ASSERT_NE(close, nullptr);
  EXPECT_GT(close->screen.w, 50);
  // Taps the middle of the rectangle the button reports, so the test holds wherever the layout
  // puts it.
  tap({close->screen.x + close->screen.w / 2, close->screen.y + close->screen.h / 2});
  EXPECT_EQ(games.screen()->page(), sdk::GameServicesScreen::Page::None);
  EXPECT_EQ(game->touches, 0) << "the click that closed it is not the game's";
  // The same point the open panel swallowed before now reaches the game.
  tap({270, 480});
  EXPECT_EQ(game->touches, 1);
}

}  // namespace
