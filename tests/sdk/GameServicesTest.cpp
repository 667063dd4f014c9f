/*
 * Checks the process-wide GameServices instance: a built-in null one answers until another is
 * installed, and comes back when null is installed. The null instance answers inside the call, so
 * the results are read at once.
 */
#include "sdk/games/GameServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what reaches it; completions succeed at once.
class RecordingServices : public sdk::GameServices {
 public:
  void Activate() override { calls.push_back("activate"); }
  void Authenticate(std::function<void(bool)> done) override { done(true); }
  bool IsSignedIn() const override { return true; }
  // Records "id=score" and leaves the completion uncalled.
  void ReportScore(int64_t score, const std::string& id, std::function<void(bool)>) override {
    calls.push_back(id + "=" + std::to_string(score));
  }
  void ReportProgress(const std::string&, double, std::function<void(bool)>) override {}
  void ShowAchievementsUI() override {}
  void ShowLeaderboardUI() override {}
  std::vector<std::string> calls;
};

TEST(GameServicesTest, NullInstanceIsNeverSignedInAndFailsEveryCompletionUntilOneIsInstalled) {
  sdk::GameServices& none = sdk::GameServices::Get();
  none.Activate();
  EXPECT_FALSE(none.IsSignedIn());
  std::vector<bool> results;
  none.Authenticate([&](bool ok) { results.push_back(ok); });
  none.ReportScore(10, "board", [&](bool ok) { results.push_back(ok); });
  none.ReportProgress("ach", 100, [&](bool ok) { results.push_back(ok); });
  // Calling an empty std::function throws, so the null instance has to test for one first.
  none.ReportScore(10, "board", nullptr);  // an empty completion is fine
  none.ShowAchievementsUI();
  none.ShowLeaderboardUI();
  EXPECT_EQ(results, (std::vector<bool>{false, false, false}));

  RecordingServices mine;
  // Install is given a pointer to a local, so it must be undone before the test returns.
  sdk::GameServices::Install(&mine);
  EXPECT_TRUE(sdk::GameServices::Get().IsSignedIn());
  // 2 to the 40th is 1099511627776, which shows that scores keep more than 32 bits. The int64_t
  // operand is needed, as shifting a plain int that far is undefined.
  sdk::GameServices::Get().ReportScore(int64_t{1} << 40, "classic", nullptr);
  EXPECT_EQ(mine.calls, (std::vector<std::string>{"classic=1099511627776"}));
  sdk::GameServices::Install(nullptr);
  // Compares addresses: the same null object is back, not a new one like it.
  EXPECT_EQ(&sdk::GameServices::Get(), &none);
}

}  // namespace
