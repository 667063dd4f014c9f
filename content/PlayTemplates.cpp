/*
 * Describes the objects the controller creates during play: blocks, bursts, flying numbers and
 * confetti. Each public function only returns a named template; the components are added when its
 * build function runs on a root, which can happen many times and long after the function has
 * returned. For that reason the build functions capture their arguments by value.
 */
#include <vector>

#include "board/Block.h"
#include "content/Art.h"
#include "content/BurstOnStart.h"
#include "content/PlaySceneParts.h"
#include "content/SceneKit.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "play/AssistSettings.h"
#include "play/ParticleSortOrder.h"

namespace content {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

// One particle system on `go`, in world units.
eng::ParticleSystem* AddParticles(GameObject* go, const eng::Sprite* sprite, int count,
                                  float lifetime, float speed, float gravity, float startSize,
                                  float endSize) {
  // The spreads are fixed shares of the base values: a lifetime of 0.45 gets a spread of 0.135,
  // and a speed of 300 gets 135.
  auto* ps = go->AddComponent<eng::ParticleSystem>();
  ps->sprite = sprite;
  ps->burstCount = count;
  ps->lifetime = lifetime;
  ps->lifetimeSpread = lifetime * 0.3f;
  ps->speed = speed;
  ps->speedSpread = speed * 0.45f;
  ps->gravity = gravity;
  ps->startSize = startSize;
  ps->endSize = endSize;
  return ps;
}

}  // namespace

eng::Template BlockTemplate(int colorType) {
  eng::Template t;
  t.name = "Block";
  t.build = [colorType](GameObject& root) {
    // The block stands on its lower-left corner; its picture is drawn centred on a child.
    GameObject* pic =
        kit::Make("Sprite", &root, {Main::BLOCK_SIZE * 0.5f, Main::BLOCK_SIZE * 0.5f, 0});
    auto* sr = pic->AddComponent<eng::SpriteRenderer>();
    sr->size = {Main::BLOCK_SIZE, Main::BLOCK_SIZE};
    // Read when a block is built, not when the template is made, so a block built after the
    // setting changes gets the current look. One reading serves the normal and the selected
    // picture, which keeps the two matching.
    const bool symbol = AssistSettings::blockSymbols();
    sr->sprite = art::Block(colorType, false, symbol);
    auto* block = root.AddComponent<Block>();
    block->colorType = colorType;
    block->normalSprite = art::Block(colorType, false, symbol);
    block->selectedSprite = art::Block(colorType, true, symbol);
  };
  return t;
}

eng::Template BurstTemplate() {
  eng::Template t;
  t.name = "BubbleFx";
  t.build = [](GameObject& root) {
    // The maker sets the colour after the effect exists, so it bursts on its first frame.
    eng::ParticleSystem* ps =
        AddParticles(&root, art::BurstParticle(), 14, 0.45f, 300.0f, -700.0f, 24.0f, 6.0f);
    // Goes together with BurstOnStart below: without that component nothing here would start the
    // burst.
    ps->playOnAwake = false;
    root.AddComponent<BurstOnStart>();
    root.AddComponent<ParticleSortOrder>();
  };
  return t;
}

eng::Template NumberTemplate(const char* name, float fontSize, Color color) {
  eng::Template t;
  t.name = name;
  t.build = [fontSize, color](GameObject& root) {
    // The label is empty until the maker writes its number. The box grows with the font, so size
    // 34 gives 204 by 47.6. This kind of text has a shadow but no outline.
    kit::AddShadowedText(&root, fontSize, color, {fontSize * 6, fontSize * 1.4f}, 0.08f);
  };
  return t;
}

eng::Template ConfettiTemplate(const char* name, std::vector<Vec2> origins, int count,
                               float speed) {
  eng::Template t;
  t.name = name;
  t.build = [origins, count, speed](GameObject& root) {
    for (const Vec2 o : origins) {
      // A system has one start colour, so each colour at each point needs a child of its own. Two
      // points, five colours and a count of 10 make 10 systems and 100 particles per effect.
      for (int c = 0; c < art::kBlockColors; ++c) {
        GameObject* go = kit::Make("Particles", &root, {o.x, o.y, 0});
        eng::ParticleSystem* ps =
            AddParticles(go, art::BurstParticle(), count, 1.6f, speed, -520.0f, 20.0f, 8.0f);
        const art::Rgb rgb = art::kBlockBase[c];
        ps->startColor = Color::FromBytes(rgb.r, rgb.g, rgb.b);
        ps->direction = 90.0f;
        ps->spreadAngle = 150.0f;
      }
    }
    root.AddComponent<ParticleSortOrder>();
  };
  return t;
}

}  // namespace content
