/*
 * Adds the end-of-game details to the driver's state report: points and pops still in flight, the
 * result banner with its picture, the stage-clear badge and the bonus panel. They go inside the
 * `play` object that another state part creates, so that part has to run before this one.
 */
#include "engine/ui/Image.h"
#include "play/Main.h"
#include "tools/driver/Driver.h"

namespace driver {

namespace {

// The result banner's picture by the name a test reads.
const char* ResultName(const Main& m, const eng::Sprite* sprite) {
  // Sprites are matched by pointer against the scene's own four. A null sprite gives null, which
  // the report shows as a JSON null, while an unmatched one gives "other".
  if (!sprite) return nullptr;
  if (sprite == m.content().clearTextSprite) return "clear";
  if (sprite == m.content().failedTextSprite) return "failed";
  if (sprite == m.content().nomoremoveTextSprite) return "nomoremove";
  if (sprite == m.content().timeoverTextSprite) return "timeover";
  return "other";
}

Json Placed(const eng::GameObject& go) {
  const eng::Vec3 p = go.position();
  return {{"visible", go.activeInHierarchy()},
          {"position", {Driver::Round(p.x), Driver::Round(p.y)}},
          {"scale", Driver::Round(go.localScale.x)}};
}

}  // namespace

void RegisterEndCommands(Driver& driver) {
  driver.AddStatePart([](Json& s) {
    const Main* m = Main::Current();
    // With no play scene, or no `play` object to extend, this part adds no details.
    if (!m || !s["play"].is_object()) return;
    Json& p = s["play"];
    p["pointsInFlight"] = m->flow().pointsInFlight();
    p["popsInFlight"] = m->flow().popsInFlight();
    p["leaving"] = m->leaving();
    if (const eng::GameObject* banner = m->content().resultImageGo.get()) {
      Json b = Placed(*banner);
      const eng::Image* image = banner->GetComponent<eng::Image>();
      const char* name = image ? ResultName(*m, image->sprite) : nullptr;
      b["picture"] = name ? Json(name) : Json(nullptr);
      b["home"] = {Driver::Round(m->resultHome().x), Driver::Round(m->resultHome().y)};
      p["resultImage"] = std::move(b);
    }
    if (const eng::GameObject* badge = m->content().stageClearGo.get())
      p["stageClear"] = Placed(*badge);
    if (const eng::GameObject* bonus = m->content().bonusScoreGo.get()) {
      p["bonusPanel"] = {{"visible", bonus->activeInHierarchy()}};
    }
  });
}

}  // namespace driver
