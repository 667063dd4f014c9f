/*
 * Checks the report of absent scene references by giving a controller only a few of them, then
 * reading both its list of missing names and the error it logs on waking.
 */
#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "play/Main.h"
#include "tests/engine/EngineFixture.h"

namespace {

// The scene hands the controller its references once; whatever it left out is named in one
// error line when the controller wakes, not met later as a null.
TEST_F(EngineTest, AControllerWithMissingContentNamesItAtStartUp) {
  std::vector<std::string> errors;
  // The sink holds `errors` by reference, so it must be removed while that vector still exists;
  // each text is copied into a string because a view need not outlive the call.
  const int sink = eng::Log::AddSink([&errors](eng::LogLevel level, std::string_view text, bool) {
    if (level == eng::LogLevel::Error) errors.emplace_back(text);
  });
  eng::GameObject* go = world().Create("Main");
  // Switched off before the component is added, so that the controller wakes only after SetContent
  // has run.
  go->SetActive(false);
  Main* main = go->AddComponent<Main>();
  MainContent content;
  eng::GameObject* label = world().Create("scoreText");
  content.scoreText = label->AddComponent<eng::Text>();
  content.pausePop = world().Create("pausePop");
  content.goodSprite =
      eng::SpriteLibrary::Add("test/content", 1, 1, [](int, int, std::vector<uint8_t>&) {});
  main->SetContent(content);
  EXPECT_EQ(main->content().scoreText.get(), content.scoreText.get());
  const std::vector<std::string_view> missing = main->content().Missing();
  EXPECT_THAT(missing, ::testing::Not(::testing::Contains("scoreText")));
  EXPECT_THAT(missing, ::testing::Contains("bestText"));
  EXPECT_THAT(missing, ::testing::Contains("block_blue"));
  EXPECT_THAT(missing, ::testing::Not(::testing::Contains("pausePop")));
  // An exact count, so adding or dropping a reference that Missing() checks changes this number.
  EXPECT_EQ(missing.size(), 31u);
  go->SetActive(true);
  // Must hold before errors[0] is read below.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], ::testing::StartsWith("Main: the scene gave no block_blue, block_green"));
  EXPECT_THAT(errors[0], ::testing::HasSubstr("bestText"));
  EXPECT_THAT(errors[0], ::testing::Not(::testing::HasSubstr("scoreText")));
  eng::Log::RemoveSink(sink);
}

}  // namespace
