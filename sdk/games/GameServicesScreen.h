#pragma once

#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "sdk/games/GameServicesCatalog.h"
#include "sdk/games/GameServicesRecords.h"

namespace sdk {

// The local platform's leaderboards and achievements screens, drawn over the game with UI
// objects kept across scene loads. While one is open it takes every tap and the back key,
// which closes it, as does its Close button. Must be made before the scenes' objects, so that
// it sees a frame's input before they do.
class GameServicesScreen : public eng::Behaviour {
 public:
  enum class Page { None, Leaderboards, Achievements };
  // Drawn above every scene's UI.
  static constexpr int kSortingOrder = 1000;

  const GameServicesCatalog* catalog = nullptr;
  const GameServicesRecords* records = nullptr;

  void ShowLeaderboards(int index = 0);
  void ShowAchievements();
  void Close();
  // Draws the open page again with the records as they are now.
  void Refresh();

  Page page() const { return _page; }
  int leaderboardIndex() const { return _leaderboard; }
  // The open page's root ("GameServicesUI"), or null.
  eng::GameObject* content() const { return _content.get(); }

  void Update() override;
  void OnGUI() override;

 private:
  void Build();
  void BuildLeaderboards(eng::GameObject* panel);
  void BuildAchievements(eng::GameObject* panel);
  void Layout();

  Page _page = Page::None;
  int _leaderboard = 0;
  eng::Handle<eng::GameObject> _content;
  eng::Handle<eng::GameObject> _backdrop;
};

}  // namespace sdk
