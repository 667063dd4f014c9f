/*
 * Builds one fixed scene out of sprites, images, texts and particle systems, laid out by hand
 * around the origin. RegisterShowcase hands Build to the scene manager, and Build then places
 * everything through small helpers that wrap the scene kit. Those helpers create root objects, so
 * their positions are world units, and sorting orders decide what covers what. Only the particles
 * change after that: a routine on each particle system restarts its burst.
 */
#include "content/Showcase.h"

#include <string>

#include "content/Art.h"
#include "content/SceneKit.h"
#include "engine/app/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

using eng::Color;
using eng::GameObject;
using eng::SortingLayer;
using eng::Vec2;

namespace {

// Centre to centre: blocks of 64 leave a gap of 16 between neighbours.
constexpr float kBlockStep = 80.0f;
constexpr float kNormalRow = 300.0f, kSelectedRow = 212.0f;

const Color kCream = Color::FromBytes(255, 243, 176);
const Color kGold = Color::FromBytes(255, 200, 40);
// Separate from kit::kPanelText, which is a darker brown, so a change to the kit's colour does not
// reach this scene.
const Color kPanelText = Color::FromBytes(122, 62, 18);

GameObject* Make(const char* name, Vec2 at, GameObject* parent = nullptr) {
  return kit::Make(name, parent, {at.x, at.y, 0});
}

void AddSprite(const char* name, const eng::Sprite* sprite, Vec2 at, Vec2 size, int order,
               Color color = {}) {
  kit::SpriteObject(name, nullptr, {at.x, at.y, 0}, sprite, size, order, color);
}

eng::Image* AddImage(const char* name, const eng::Sprite* sprite, Vec2 at, Vec2 size, int order,
                     Color color = {}) {
  eng::Image* img = kit::ImageObject(name, nullptr, {at.x, at.y, 0}, sprite, size, color);
  // The kit's image and text makers take no sorting order, so it is set on the result.
  img->sortingOrder = order;
  return img;
}

void AddText(const char* name, const std::string& text, Vec2 at, float fontSize, Color color,
             float width, int order = 0) {
  eng::Text* t = kit::TextObject(name, nullptr, {at.x, at.y, 0}, text, fontSize, color,
                                 {width, fontSize * 1.6f});
  t->sortingOrder = order;
}

// Bursts again whenever the last burst has almost gone, starting each one part-way through
// so that a still taken at any frame catches particles in flight. A routine, so that the
// window knows when the next burst is due while it sleeps between them.
class BurstLoop : public eng::Behaviour {
 public:
  eng::ParticleSystem* system = nullptr;
  float period = 1.1f;
  float head = 0.22f;

  // Period and head are passed by value here, so changing them later does not affect a running
  // loop. The system must be assigned before Start, as the routine uses it without a check.
  void Start() override { StartRoutine("Loop", Loop(period, head)); }

 private:
  eng::Routine Loop(float every, float ahead) {
    for (;;) {
      // Clear comes first so that leftovers of the previous burst do not mix with the new one,
      // which Simulate then moves ahead.
      system->Clear();
      system->Play();
      system->Simulate(ahead);
      co_await eng::WaitSeconds{every};
    }
  }
};

// One particle system per block colour, all at the same spot, since a system has a single start
// colour; each throws 14 particles.
void AddBurst(Vec2 at) {
  GameObject* root = Make("Burst", at);
  for (int c = 0; c < art::kBlockColors; ++c) {
    GameObject* go = Make("Particles", {}, root);
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    // BurstLoop alone starts the system.
    ps->playOnAwake = false;
    ps->sprite = art::BurstParticle();
    const art::Rgb rgb = art::kBlockBase[c];
    ps->startColor = Color::FromBytes(rgb.r, rgb.g, rgb.b);
    ps->sortingLayer = SortingLayer::Foreground;
    ps->burstCount = 14;
    ps->lifetime = 0.9f;
    ps->lifetimeSpread = 0.15f;
    ps->speed = 220.0f;
    ps->speedSpread = 90.0f;
    ps->gravity = -520.0f;
    ps->startSize = 40.0f;
    ps->endSize = 16.0f;
    auto* loop = go->AddComponent<BurstLoop>();
    loop->system = ps;
  }
}

void Build() {
  GameObject* cam = eng::World::Get().Create("Main Camera");
  cam->localPosition = {0, 0, -10};
  auto* camera = cam->AddComponent<eng::Camera>();
  camera->orthographicSize = kShowcaseViewHalfHeight;
  camera->backgroundColor = Color::FromBytes(24, 28, 58);

  AddSprite("Background", art::Background(), {0, 0}, {1080, 1920}, -10);
  AddText("Title", "blockpop", {0, 408}, 52, kCream, 500);

  // The blocks, normal above, selected below, on a board backdrop.
  AddSprite("Board", art::BoardBackground(), {0, (kNormalRow + kSelectedRow) / 2}, {440, 200}, -5);
  // Both rows fit the backdrop: it spans y 156 to 356, the blocks 180 to 332.
  for (int c = 0; c < art::kBlockColors; ++c) {
    for (int s = 0; s < 2; ++s) {
      const Vec2 at = ShowcaseBlockCenter(c, s == 1);
      AddSprite("Block", art::Block(c, s == 1, true), at, {kShowcaseBlockSize, kShowcaseBlockSize},
                0);
    }
  }

  // Text at two sizes, with the symbols the game uses.
  AddText("Star", "\u2B50", {-150, 122}, 56, kGold, 80);
  AddText("Play", "\u25B6", {0, 122}, 56, Color::FromBytes(120, 230, 110), 80);
  AddText("Door", "\U0001F6AA", {150, 122}, 56, Color::FromBytes(240, 170, 110), 80);
  AddText("Large", "\u2B50 12,340 \u25B6 \U0001F6AA", {0, 52}, 40, Color{1, 1, 1, 1}, 500);
  AddText("Small", "\u2B50 Best 12,340 \u00B7 \u25B6 Play \u00B7 \U0001F6AA Leave", {0, 6}, 20,
          kCream, 500);

  AddBurst({0, -78});

  // A popup over a dimming layer, which darkens a strip of blocks behind it.
  for (int i = 0; i < 6; ++i) {
    // Six blocks from x -200 to 200; the modulo keeps the colour index in range. The popup covers
    // x -150 to 150, so the outermost blocks stay visible under the dimming alone.
    AddSprite("Behind", art::Block(i % art::kBlockColors, false, true),
              {-200.0f + 80.0f * static_cast<float>(i), -300}, {64, 64}, 0);
  }
  // Orders rise from here: blocks 0, dimming 10, panel 11, its texts and button 12, button caption
  // 13. The layer spans y -480 to -120, down to the view's lower edge.
  AddImage("Dimming", art::White(), {0, -300}, {1080, 360}, 10, Color{0.03f, 0.03f, 0.12f, 0.6f});
  AddImage("Popup", art::PopupPanel(), {0, -300}, {300, 300}, 11);
  AddText("PopupTitle", "Well done!", {0, -220}, 34, Color::FromBytes(214, 92, 40), 260, 12);
  AddText("PopupBody", "\u2B50 12,340", {0, -280}, 26, kPanelText, 260, 12);
  AddImage("Button", art::Button(art::ButtonStyle::Green), {0, -370}, {180, 68}, 12);
  AddText("ButtonText", "\u25B6 OK", {0, -368}, 28, Color{1, 1, 1, 1}, 170, 13);
}

}  // namespace

// Colour 2 sits on the centre line: colour 0 gives (0 - 2) * 80 = -160, colour 4 gives 160. Build
// places its blocks through this, so callers get the positions actually drawn.
Vec2 ShowcaseBlockCenter(int colorType, bool selected) {
  return {(static_cast<float>(colorType) - 2) * kBlockStep, selected ? kSelectedRow : kNormalRow};
}

void RegisterShowcase() { eng::SceneManager::Register(kShowcaseScene, "Showcase", Build); }

}  // namespace content
