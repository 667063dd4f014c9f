#include "sdk/overlay/PlatformOverlay.h"

#include <utility>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Gui.h"
#include "engine/scene/World.h"
#include "engine/ui/FocusScope.h"

namespace sdk {

namespace {

eng::Handle<PlatformOverlay> gOverlay;

}  // namespace

OverlaySurface::~OverlaySurface() {
  if (eng::GameObject* r = _root.get()) eng::World::Get().Destroy(r);
}

PlatformOverlay& PlatformOverlay::Get() {
  if (PlatformOverlay* o = gOverlay.get()) return *o;
  eng::World& world = eng::World::Get();
  eng::GameObject* obj = world.Create("PlatformOverlay");
  world.DontDestroyOnLoad(obj);
  PlatformOverlay* overlay = obj->AddComponent<PlatformOverlay>();
  gOverlay = overlay;
  return *overlay;
}

bool PlatformOverlay::Exists() { return gOverlay.get() != nullptr; }

bool PlatformOverlay::HasModal() {
  const PlatformOverlay* o = gOverlay.get();
  return o && o->TopModal() != nullptr;
}

void PlatformOverlay::Awake() {
  _hook = eng::Input::AddFrameHook([handle = eng::Handle<PlatformOverlay>(this)] {
    if (PlatformOverlay* o = handle.get()) o->HoldInput();
  });
}

void PlatformOverlay::OnDestroy() {
  eng::Input::RemoveFrameHook(_hook);
  _surfaces.clear();
  _removed.clear();
}

int PlatformOverlay::Push(std::unique_ptr<OverlaySurface> surface) {
  if (!surface) return 0;
  eng::GameObject* root = eng::World::Get().Create("Surface", gameObject());
  // A modal screen's buttons take the keyboard while it is up.
  if (surface->modal()) root->AddComponent<eng::FocusScope>();
  surface->_root = root;
  surface->_id = _nextId++;
  const int slot = (surface->_id % 1000) * 10;
  const OverlaySurface::Layer layer = surface->layer();
  const int base = layer == OverlaySurface::Layer::FullScreenAd ? kAdOrder
                   : layer == OverlaySurface::Layer::Dialog     ? kDialogOrder
                                                                : kBannerOrder;
  surface->Build(root, base + slot);
  const int id = surface->_id;
  _surfaces.push_back(std::move(surface));
  // Placed now: a surface made during a frame is drawn in that frame where it belongs.
  LayoutAll();
  return id;
}

void PlatformOverlay::Remove(int id) {
  for (size_t i = 0; i < _surfaces.size(); ++i) {
    if (_surfaces[i]->_id != id) continue;
    if (eng::GameObject* r = _surfaces[i]->root()) eng::World::Get().Destroy(r);
    // Closed by this frame's tap or back key, which is the surface's, not the scene's.
    if (_surfaces[i]->modal() && eng::Time::phase() == eng::FramePhase::Input) _holdFrame = true;
    // The surface may be running the click that removes it: it goes at the next frame.
    _removed.push_back(std::move(_surfaces[i]));
    _surfaces.erase(_surfaces.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

OverlaySurface* PlatformOverlay::Find(int id) const {
  for (const auto& s : _surfaces) {
    if (s->_id == id) return s.get();
  }
  return nullptr;
}

OverlaySurface* PlatformOverlay::TopModal() const {
  // The latest of the highest layer: what is drawn on top.
  OverlaySurface* top = nullptr;
  for (const auto& surface : _surfaces) {
    if (surface->modal() && (!top || surface->layer() >= top->layer())) top = surface.get();
  }
  return top;
}

void PlatformOverlay::HoldInput() {
  const bool held = _holdFrame;
  _holdFrame = false;
  if (OverlaySurface* top = TopModal()) {
    const bool back = eng::Input::GetKeyDown(eng::KeyCode::Back);
    eng::Input::Consume();
    if (back) top->Back();
    return;
  }
  if (held) {
    eng::Input::Consume();
    return;
  }
  // A tap on a banner is the banner's, not the board's under it.
  auto inside = [this](eng::Vec2 p) {
    for (const auto& s : _surfaces) {
      const auto area = s->Area();
      if (area && area->Contains(p.x, p.y)) return true;
    }
    return false;
  };
  bool hit = false;
  for (const eng::Input::Touch& t : eng::Input::touches())
    hit = hit || (t.ended && inside(t.position));
  if (eng::Input::touches().empty() && eng::Input::GetMouseButtonUp(0)) {
    hit = inside(eng::Input::mousePosition());
  }
  if (hit) eng::Input::Consume();
}

void PlatformOverlay::Update() { _removed.clear(); }

void PlatformOverlay::OnGUI() {
  if (eng::Gui::pass() == eng::Gui::Pass::Layout) LayoutAll();
}

void PlatformOverlay::LayoutAll() {
  const auto view = overlay::View::Current();
  // No camera (between scenes): nothing is drawn anyway; the next frame places it.
  if (!view) return;
  for (const auto& s : _surfaces) s->Layout(*view);
}

}  // namespace sdk
