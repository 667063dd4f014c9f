/*
 * Builds the leaderboards and achievements pages as a tree of scene objects laid over the game. A
 * page is never edited in place: the Show methods pick the page, and Build destroys the old tree
 * and makes a new one from the catalog and the records. The tree is laid out in fixed design
 * units, and Layout fits it to the camera, once at the end of Build and again in each GUI layout
 * pass. While a page is open, Update consumes the input of every frame. The page value doubles as
 * the open flag, so Update and Refresh do nothing once Close has reset it.
 */
#include "sdk/games/GameServicesScreen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Gui.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sdk {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace {

// The pages are laid out in a box of this size, scaled to fit the camera's view.
constexpr float kDesignWidth = 540, kDesignHeight = 960;
// Centred in the design box, the panel leaves 20 units at each side and 50 above and below.
// Positions given to its children are offsets from its centre: x runs from -250 to 250 and y from
// -430 to 430.
constexpr float kPanelWidth = 500, kPanelHeight = 860;

const Color kBackdrop{0.02f, 0.03f, 0.08f, 0.82f};
const Color kPanel{0.12f, 0.14f, 0.29f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kMuted{0.66f, 0.70f, 0.86f, 1};
const Color kGold{1.0f, 0.80f, 0.25f, 1};
const Color kLocked{0.42f, 0.45f, 0.60f, 1};
const Color kTab{0.20f, 0.23f, 0.44f, 1};
const Color kTabOn{0.23f, 0.52f, 0.95f, 1};
const Color kClose{0.24f, 0.70f, 0.36f, 1};
const Color kRow{1, 1, 1, 0.05f};

// White rounded rectangles, tinted by the image colour; drawn at twice their pixel size.
const eng::Sprite* Rounded(int width, int height, int radius) {
  // The name carries every value that shapes the pixels, so two different shapes cannot share a
  // library entry.
  const std::string name = "GameServicesRounded" + std::to_string(width) + "x" +
                           std::to_string(height) + "r" + std::to_string(radius);
  return eng::SpriteLibrary::Add(name, width, height, [radius](int w, int h, auto& rgba) {
    const float r = static_cast<float>(radius);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Distance outside the rounded corner, for a one-pixel soft edge.
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        // How far the pixel centre lies beyond the corner circle's centre on this axis, 0 between
        // the corners. On a straight side only one of dx and dy is non-zero, so the same formula
        // serves sides and corners.
        const float dx = std::max({r - px, px - (static_cast<float>(w) - r), 0.0f});
        const float dy = std::max({r - py, py - (static_cast<float>(h) - r), 0.0f});
        const float edge = std::sqrt(dx * dx + dy * dy) - r;
        // With radius 10, the corner pixel has dx = dy = 9.5, so edge is about 3.4 and alpha 0. A
        // pixel in the middle of the left side has dx 9.5 and dy 0, so edge is -0.5 and alpha 1.
        const float a = std::clamp(0.5f - edge, 0.0f, 1.0f);
        uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4];
        // The colour stays white and only alpha holds the shape, so that tinting gives the exact
        // image colour.
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(std::lround(a * 255));
      }
    }
  });
}

// The position is relative to the parent and in design units, since the scale set on the root
// applies to everything beneath it.
GameObject* Child(GameObject* parent, const std::string& name, Vec3 position) {
  GameObject* o = eng::World::Get().Create(name, parent);
  o->localPosition = position;
  return o;
}

// `order` is the layer within the screen: 0 backdrop, 1 panel, 2 buttons and rows. Text goes on 3,
// above them all.
eng::Image* AddImage(GameObject* o, const eng::Sprite* sprite, Vec2 size, Color color, int order,
                     bool raycast) {
  auto* img = o->AddComponent<eng::Image>();
  img->sprite = sprite;
  img->size = size;
  img->color = color;
  img->raycastTarget = raycast;
  img->sortingOrder = GameServicesScreen::kSortingOrder + order;
  return img;
}

// Because the lookup happens here, callers mark a literal with TR_NOOP and pass it on
// untranslated.
eng::Text* AddText(GameObject* parent, const std::string& name, Vec3 position,
                   const std::string& text, float fontSize, Color color, Vec2 box,
                   eng::TextAlign align = eng::TextAlign::Center, bool bold = true) {
  auto* t = Child(parent, name, position)->AddComponent<eng::Text>();
  // Shown in the player's language: a literal written at a call is a message of the catalogues.
  t->text = std::string(eng::Tr(text));
  t->fontSize = fontSize;
  t->color = color;
  t->size = box;
  t->alignment = align;
  t->bold = bold;
  t->sortingOrder = GameServicesScreen::kSortingOrder + 3;
  return t;
}

void AddButton(GameObject* parent, const std::string& name, Vec3 position, Vec2 size, Color color,
               const std::string& label, float fontSize, const std::string& handler,
               const std::string& argument, std::function<void()> onClick) {
  GameObject* o = Child(parent, name, position);
  // Half the size, as the sprite is drawn at double scale: the 220 × 68 Close button gets a 110 ×
  // 34 sprite, and its radius of 10 shows as 20 units.
  AddImage(o, Rounded(static_cast<int>(size.x / 2), static_cast<int>(size.y / 2), 10), size, color,
           2, true);
  auto* b = o->AddComponent<eng::Button>();
  b->handler = handler;
  b->argument = argument;
  b->onClick = std::move(onClick);
  AddText(o, "Label", {0, 0, 0}, label, fontSize, kWhite, {size.x - 16, size.y});
}

// 1234567 → "1,234,567" (in English; each language groups its own way).
std::string Grouped(int64_t n) { return eng::tr::Number(n); }

// "2025-03-14" → "14 Mar 2025" in English, in the order and with the month names of the
// player's language; anything else as it is.
std::string ReadableDate(const std::string& iso) {
  // TR_NOOP_CTX only marks the names for the catalogues. The lookup below must use the same
  // "month" context to find them.
  static const char* const kMonths[] = {
      TR_NOOP_CTX("month", "Jan"), TR_NOOP_CTX("month", "Feb"), TR_NOOP_CTX("month", "Mar"),
      TR_NOOP_CTX("month", "Apr"), TR_NOOP_CTX("month", "May"), TR_NOOP_CTX("month", "Jun"),
      TR_NOOP_CTX("month", "Jul"), TR_NOOP_CTX("month", "Aug"), TR_NOOP_CTX("month", "Sep"),
      TR_NOOP_CTX("month", "Oct"), TR_NOOP_CTX("month", "Nov"), TR_NOOP_CTX("month", "Dec")};
  // Records hold YYYY-MM-DD (checked as they are read); anything else shows as it is. Read
  // digit by digit: the scanf family is a large piece of the browser program.
  auto number = [&iso](size_t at, size_t n) {
    // Gives -1 at the first character that is not a digit. At most four digits are read, so the
    // value cannot overflow.
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (iso[i] < '0' || iso[i] > '9') return -1;
      v = v * 10 + (iso[i] - '0');
    }
    return v;
  };
  // This must come before the calls of `number`, which index the string without checking its
  // length.
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return iso;
  const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
  // The month check also keeps m - 1 within the twelve names.
  if (y < 0 || d < 0 || m < 1 || m > 12) return iso;
  // TRANSLATORS: a date on the leaderboards: {day} 1–31, {month} the short month name, {year}.
  return eng::tr::Format(eng::Tr("{day} {month} {year}"),
                         {{"day", std::to_string(d)},
                          {"month", eng::TrCtx("month", kMonths[m - 1])},
                          {"year", std::to_string(y)}});
}

// Splits at each newline and always returns at least one entry: an empty text gives one empty
// line, and a trailing newline adds an empty last one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) return out;
    start = nl + 1;
  }
}

}  // namespace

// Also the action of the tabs. The index is clamped, because BuildLeaderboards uses it unchecked:
// with three boards, 7 becomes 2 and -1 becomes 0. An empty catalog is handled apart, since
// clamping to an upper bound of -1 would be undefined.
void GameServicesScreen::ShowLeaderboards(int index) {
  const int count = catalog ? static_cast<int>(catalog->leaderboards.size()) : 0;
  _leaderboard = count > 0 ? std::clamp(index, 0, count - 1) : 0;
  _page = Page::Leaderboards;
  Build();
}

void GameServicesScreen::ShowAchievements() {
  _page = Page::Achievements;
  Build();
}

// May be called when already closed: the handles are then empty and nothing is destroyed.
void GameServicesScreen::Close() {
  _page = Page::None;
  if (GameObject* c = _content.get()) eng::World::Get().Destroy(c);
  _content = nullptr;
  _backdrop = nullptr;
}

// Rebuilds the open page so that it shows the current records. It never opens a closed screen.
void GameServicesScreen::Refresh() {
  if (_page != Page::None) Build();
}

void GameServicesScreen::Update() {
  if (_page == Page::None) return;
  // Read before Consume, which takes the key away from later readers.
  const bool back = eng::Input::GetKeyDown(eng::KeyCode::Escape);
  // Nothing of the game below sees this frame's taps or back key.
  eng::Input::Consume();
  if (back) Close();
}

// Fitting in every layout pass lets the page follow a moved camera or a resized window without a
// rebuild.
void GameServicesScreen::OnGUI() {
  if (eng::Gui::pass() == eng::Gui::Pass::Layout) Layout();
}

void GameServicesScreen::Layout() {
  GameObject* c = _content.get();
  const eng::Camera* cam = eng::Camera::main();
  if (!c || !cam) return;
  // Centred on the view and scaled so that the design box fits it; the backdrop covers all.
  const float halfHeight = cam->orthographicSize, halfWidth = cam->halfWidth();
  // Written as a negated comparison so that NaN is refused too. A zero extent would give a scale
  // of 0, by which the backdrop size below is divided.
  if (!(halfHeight > 0) || !(halfWidth > 0)) return;
  // The tighter direction decides. With a half height of 5 and a half width of 10, the candidates
  // are 10 / 960 and 20 / 540, so s is 10 / 960 and the page fills the height.
  const float s = std::min(2 * halfHeight / kDesignHeight, 2 * halfWidth / kDesignWidth);
  const Vec3 at = cam->gameObject()->position();
  // The camera's world position is written as a local one, which relies on this screen's own
  // object being at the origin, unscaled.
  c->localPosition = {at.x, at.y, 0};
  c->localScale = {s, s, 1};
  if (auto* backdrop = _backdrop.get()) {
    if (auto* img = backdrop->GetComponent<eng::Image>()) {
      // Divided by s because the root's scale multiplies it again: in the same example the view is
      // 1920 × 960 design units. The 4 extra units reach 2 past each border, so that no gap shows
      // at the edge.
      img->size = {2 * halfWidth / s + 4, 2 * halfHeight / s + 4};
    }
  }
}

// Callers set the page first: any value other than Leaderboards builds the achievements.
void GameServicesScreen::Build() {
  if (GameObject* old = _content.get()) eng::World::Get().Destroy(old);
  GameObject* root = eng::World::Get().Create("GameServicesUI", gameObject());
  root->AddComponent<eng::FocusScope>();  // the keyboard's, while it is open
  _content = root;
  GameObject* backdrop = Child(root, "Backdrop", {0, 0, 0});
  // Takes the taps beside the panel, so that nothing below is clicked.
  AddImage(backdrop, nullptr, {kDesignWidth, kDesignHeight}, kBackdrop, 0, true);
  // Kept because Layout replaces the size given above with one that covers the view.
  _backdrop = backdrop;
  GameObject* panel = Child(root, "Panel", {0, 0, 0});
  AddImage(panel, Rounded(250, 430, 14), {kPanelWidth, kPanelHeight}, kPanel, 1, true);
  if (_page == Page::Leaderboards) {
    BuildLeaderboards(panel);
  } else {
    BuildAchievements(panel);
  }
  AddButton(panel, "CloseButton", {0, -365, 0}, {220, 68}, kClose, TR_NOOP("Close"), 28,
            "CloseGameServicesUI", "", [this] {
              // The click came before the frame's updates: the game must not see it either.
              eng::Input::Consume();
              Close();
            });
  // Fits the new tree at once, so that it does not wait at scale 1 for the next layout pass.
  Layout();
}

void GameServicesScreen::BuildLeaderboards(GameObject* panel) {
  AddText(panel, "Title", {0, 375, 0}, TR_NOOP("Leaderboards"), 40, kWhite, {460, 52});
  AddText(panel, "Subtitle", {0, 330, 0}, TR_NOOP("Your best scores on this device"), 20, kMuted,
          {460, 28}, eng::TextAlign::Center, false);
  // Declared outside the conditional because `boards` may refer to it for the rest of the method.
  const std::vector<LeaderboardInfo> none;
  const auto& boards = catalog ? catalog->leaderboards : none;
  // The tabs share 464 units centred on the panel. Two boards give 232 each, with centres at -116
  // and 116 and buttons 224 wide, which leaves a gap of 8.
  const float tabWidth = boards.empty() ? 0 : 464.0f / static_cast<float>(boards.size());
  for (size_t i = 0; i < boards.size(); ++i) {
    const float x = -232 + tabWidth * (static_cast<float>(i) + 0.5f);
    const int index = static_cast<int>(i);
    AddButton(panel, "Tab " + boards[i].title, {x, 268, 0}, {tabWidth - 8, 52},
              index == _leaderboard ? kTabOn : kTab, boards[i].title, 20, "ShowLeaderboard",
              boards[i].id, [this, index] { ShowLeaderboards(index); });
  }
  // Needed before `boards[_leaderboard]` below, as the index is 0 even when there are no boards.
  if (boards.empty()) return;
  // One branch is a temporary, so the conditional yields a value: `scores` is a copy of the board,
  // kept alive by the reference.
  const std::vector<GameServicesRecords::Score>& scores =
      records ? records->Scores(boards[_leaderboard].id)
              : std::vector<GameServicesRecords::Score>{};
  AddText(panel, "Rank Caption", {-190, 212, 0}, "#", 18, kMuted, {50, 24});
  AddText(panel, "Score Caption", {-45, 212, 0}, TR_NOOP("SCORE"), 18, kMuted, {200, 24},
          eng::TextAlign::Right);
  AddText(panel, "Date Caption", {145, 212, 0}, TR_NOOP("DATE"), 18, kMuted, {170, 24});
  if (scores.empty()) {
    AddText(panel, "Empty", {0, 120, 0}, TR_NOOP("No scores yet"), 28, kWhite, {440, 40});
    AddText(panel, "Empty Hint", {0, 80, 0}, TR_NOOP("Finish a game to set the first one."), 20,
            kMuted, {440, 30}, eng::TextAlign::Center, false);
    return;
  }
  for (size_t i = 0; i < scores.size(); ++i) {
    // The records keep at most ten scores, and ten rows fit: the last is centred at -253 and ends
    // at -274.5, above the Close button's top at -331.
    const float y = 170 - 47 * static_cast<float>(i);
    GameObject* row = Child(panel, "Row " + std::to_string(i + 1), {0, y, 0});
    if (i % 2 == 0) AddImage(row, nullptr, {456, 43}, kRow, 2, false);
    // Scores come best first, so the first row is the record.
    const Color c = i == 0 ? kGold : kWhite;
    AddText(row, "Rank", {-190, 0, 0}, std::to_string(i + 1), 24, c, {50, 34});
    AddText(row, "Score", {-45, 0, 0}, Grouped(scores[i].score), 26, c, {200, 34},
            eng::TextAlign::Right);
    AddText(row, "Date", {145, 0, 0}, ReadableDate(scores[i].date), 20, kMuted, {170, 30},
            eng::TextAlign::Center, false);
  }
}

void GameServicesScreen::BuildAchievements(GameObject* panel) {
  const std::vector<AchievementInfo> none;
  const auto& list = catalog ? catalog->achievements : none;
  int unlocked = 0;
  for (const AchievementInfo& info : list) {
    const GameServicesRecords::Achievement* a =
        records ? records->FindAchievement(info.id) : nullptr;
    // The unlock date, not the progress value, is what counts as unlocked, here and in the rows
    // below. Recorded achievements that the catalog does not list are left out.
    if (a && !a->unlocked.empty()) ++unlocked;
  }
  AddText(panel, "Title", {0, 375, 0}, TR_NOOP("Achievements"), 40, kWhite, {460, 52});
  // The pattern is translated before it is filled, since a finished text such as "2 of 5 unlocked"
  // is not a message of the catalogues.
  AddText(panel, "Subtitle", {0, 330, 0},
          eng::tr::Format(
              eng::Tr("{unlocked} of {count} unlocked"),
              {{"unlocked", std::to_string(unlocked)}, {"count", std::to_string(list.size())}}),
          20, kMuted, {460, 28}, eng::TextAlign::Center, false);
  for (size_t i = 0; i < list.size(); ++i) {
    const AchievementInfo& info = list[i];
    const GameServicesRecords::Achievement* a =
        records ? records->FindAchievement(info.id) : nullptr;
    // When true, `a` is not null, which the status below relies on.
    const bool done = a && !a->unlocked.empty();
    // Rows are 108 high and 118 apart, so there is room for five: the fifth ends at -290, while a
    // sixth would reach into the Close button.
    const float y = 236 - 118 * static_cast<float>(i);
    GameObject* row = Child(panel, "Achievement " + info.name, {0, y, 0});
    AddImage(row, Rounded(230, 54, 8), {460, 108}, kRow, 2, false);
    AddText(row, "Star", {-188, 0, 0}, done ? "★" : "☆", 52, done ? kGold : kLocked, {70, 70});
    AddText(row, "Name", {28, 30, 0}, info.name, 26, done ? kWhite : kMuted, {340, 34},
            eng::TextAlign::Left);
    // Split after translation, so each language places its own line break. Lines past the second
    // are not shown, as the status line sits right below them.
    const std::vector<std::string> lines = Lines(std::string(eng::Tr(info.description)));
    for (size_t k = 0; k < lines.size() && k < 2; ++k) {
      AddText(row, "Description " + std::to_string(k + 1), {28, 2 - 22 * static_cast<float>(k), 0},
              lines[k], 17, kMuted, {340, 24}, eng::TextAlign::Left, false);
    }
    // Stays "Locked" without a record or at zero progress. The percentage is cut, not rounded:
    // 99.9 shows as 99% and 0.5 as 0%.
    std::string status(eng::Tr("Locked"));
    if (done) {
      status = eng::tr::Format(eng::Tr("Unlocked {date}"), {{"date", ReadableDate(a->unlocked)}});
    } else if (a && a->progress > 0) {
      // xgettext:no-c-format
      status = eng::tr::Format(eng::Tr("{percent}% done"),
                               {{"percent", std::to_string(static_cast<int>(a->progress))}});
    }
    AddText(row, "Status", {28, -40, 0}, status, 16, done ? kGold : kLocked, {340, 22},
            eng::TextAlign::Left);
  }
}

}  // namespace sdk
