#include "engine/ui/UiFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/UiEvents.h"

namespace eng {

namespace {

Vec2 Centre(const Rect& r) { return {r.x + r.w * 0.5f, r.y + r.h * 0.5f}; }

bool IsBelow(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

// Reading order: rows from the top of the screen down, left to right within a row.
bool ReadsBefore(const Rect& a, const Rect& b) {
  const Vec2 ca = Centre(a), cb = Centre(b);
  const float row = 0.5f * std::min(std::fabs(a.h), std::fabs(b.h));
  if (std::fabs(ca.y - cb.y) > row) return ca.y > cb.y;
  return ca.x < cb.x;
}

// The nearest control from `from` in the direction (dx, dy): ahead of its centre, counting
// twice how far to the side of it the other control's edge is (a wide button straight ahead
// is nearer than a small one a little to the side); -1 when none lies that way.
int Nearest(const std::vector<Rect>& rects, int from, float dx, float dy) {
  const Vec2 c = Centre(rects[static_cast<size_t>(from)]);
  int best = -1;
  float bestCost = 0;
  for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
    if (i == from) continue;
    const Rect& r = rects[static_cast<size_t>(i)];
    const Vec2 o = Centre(r);
    const float along = (o.x - c.x) * dx + (o.y - c.y) * dy;
    if (along <= 0.5f) continue;
    // The gap beside the line of travel to the other control's rectangle.
    const float lo = dx != 0 ? std::min(r.y, r.y + r.h) : std::min(r.x, r.x + r.w);
    const float hi = dx != 0 ? std::max(r.y, r.y + r.h) : std::max(r.x, r.x + r.w);
    const float at = dx != 0 ? c.y : c.x;
    const float side = at < lo ? lo - at : at > hi ? at - hi : 0.0f;
    const float cost = along + 2 * side;
    if (best < 0 || cost < bestCost) {
      best = i;
      bestCost = cost;
    }
  }
  return best;
}

}  // namespace

std::vector<FocusScope*> UiFocus::ShownScopes() {
  std::vector<FocusScope*> shown, found;
  for (GameObject* root : World::Get().Roots()) {
    found.clear();
    root->GetComponentsInChildren(found);
    for (FocusScope* s : found) {
      if (s->alive() && s->isActiveAndEnabled()) shown.push_back(s);
    }
  }
  return shown;
}

std::vector<UiFocus::Candidate> UiFocus::Candidates(const FocusScope* scope) {
  std::vector<Candidate> out;
  for (const UiEvents::Control& c : UiEvents::Controls()) {
    if (scope && !IsBelow(c.object, scope->gameObject())) continue;
    if (std::fabs(c.screen.w) < 1 || std::fabs(c.screen.h) < 1) continue;
    if (UiEvents::ControlAt(Centre(c.screen)) != c.object) continue;  // covered
    bool seen = false;
    for (const Candidate& o : out) seen = seen || o.object == c.object;
    if (!seen) out.push_back({c.object, c.screen});
  }
  std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
    return ReadsBefore(a.rect, b.rect);
  });
  return out;
}

void UiFocus::HandleKeys() {
  if (Input::pointerUsed()) _focused = {};
  if (Input::keys().empty()) return;
  // The scope on top: the last shown one that has a control to offer (one covered by
  // something drawn over it has none), else the last shown.
  const std::vector<FocusScope*> scopes = ShownScopes();
  const FocusScope* scope = scopes.empty() ? nullptr : scopes.back();
  std::vector<Candidate> all;
  for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
    all = Candidates(*it);
    if (!all.empty()) {
      scope = *it;
      break;
    }
  }
  if (!scope) {
    // Only Tab reaches the scene's controls from the board.
    bool tab = false;
    for (KeyCode k : Input::keys()) tab = tab || k == KeyCode::Tab;
    if (!tab && !_focused.get()) return;
    all = Candidates(nullptr);
  }
  std::vector<Rect> rects;
  rects.reserve(all.size());
  for (const Candidate& c : all) rects.push_back(c.rect);
  int at = -1;
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    if (all[i].object == _focused.get()) at = i;
  }
  if (at < 0) _focused = {};  // hidden or covered since: no longer offered
  const std::vector<KeyCode> keys = Input::keys();
  bool pressed = false;
  for (KeyCode k : keys) {
    if (pressed) {
      Input::ConsumeKey(k);  // the press may have changed the screen under the rest
      continue;
    }
    const bool ours = scope != nullptr || at >= 0 || k == KeyCode::Tab;
    if (!ours) continue;
    Input::ConsumeKey(k);
    if (all.empty()) continue;
    const int n = static_cast<int>(all.size());
    switch (k) {
      case KeyCode::Tab:
        // Inside a scope the walk wraps; over the scene it ends back on the board.
        if (at < 0) {
          at = 0;
        } else if (at + 1 < n) {
          ++at;
        } else {
          at = scope ? 0 : -1;
        }
        break;
      case KeyCode::Left:
      case KeyCode::Right:
      case KeyCode::Up:
      case KeyCode::Down: {
        if (at < 0) {
          at = 0;
          break;
        }
        const float dx = k == KeyCode::Left ? -1.0f : k == KeyCode::Right ? 1.0f : 0.0f;
        const float dy = k == KeyCode::Down ? -1.0f : k == KeyCode::Up ? 1.0f : 0.0f;
        if (const int next = Nearest(rects, at, dx, dy); next >= 0) at = next;
        break;
      }
      case KeyCode::Enter:
      case KeyCode::Space:
        if (at < 0) {
          at = 0;
        } else {
          pressed = true;
        }
        break;
      default:
        break;
    }
    _focused =
        at >= 0 ? Handle<GameObject>(all[static_cast<size_t>(at)].object) : Handle<GameObject>();
  }
  if (pressed) UiEvents::Press(_focused.get());
}

bool UiFocus::focusedRect(Rect& pixels) {
  const GameObject* f = _focused.get();
  if (!f) return false;
  for (const UiEvents::Control& c : UiEvents::Controls()) {
    if (c.object == f) {
      // Covered since (a popup came over it): not shown as focused until a key moves on.
      if (UiEvents::ControlAt(Centre(c.screen)) != f) return false;
      pixels = c.screen;
      return true;
    }
  }
  return false;
}

void UiFocus::Reset() { _focused = {}; }

}  // namespace eng
