#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "sdk/overlay/OverlayKit.h"

namespace sdk {

// One screen a platform stand-in puts over the game: a dialog, a form, an ad, a banner.
class OverlaySurface {
 public:
  virtual ~OverlaySurface();
  OverlaySurface() = default;
  OverlaySurface(const OverlaySurface&) = delete;
  OverlaySurface& operator=(const OverlaySurface&) = delete;

  // Makes the surface's objects below `root` (called once, by the overlay), drawn from sorting
  // order `order` up to `order` + 9: above every surface shown before it.
  virtual void Build(eng::GameObject* root, int order) = 0;
  // Places everything for this frame's screen.
  virtual void Layout(const overlay::View& view) = 0;
  // A modal surface holds all input while it is up; others only the taps inside Area().
  virtual bool modal() const { return true; }
  // Where it stands among the others: banners lowest, then the app's own dialogs and forms,
  // then full-screen ads, which on a phone cover the app (a dialog the game opens meanwhile
  // waits under the ad).
  enum class Layer { Banner, Dialog, FullScreenAd };
  virtual Layer layer() const { return modal() ? Layer::Dialog : Layer::Banner; }
  virtual std::optional<eng::Rect> Area() const { return std::nullopt; }
  // The back key while this is the topmost modal surface.
  virtual void Back() {}

  eng::GameObject* root() const { return _root.get(); }
  // Given by the overlay when it shows the surface.
  int id() const { return _id; }

 private:
  friend class PlatformOverlay;
  eng::Handle<eng::GameObject> _root;
  int _id = 0;
};

// The layer of platform screens over the game, in the window: one object kept across scene
// loads, drawn above the scene's UI. Modal surfaces stack; the topmost takes the back key and
// every touch, so nothing under it sees them. Main thread only.
class PlatformOverlay : public eng::Behaviour {
 public:
  // Sorting orders of the layers: banners above the scene's UI, dialogs above banners,
  // full-screen ads above dialogs.
  static constexpr int kBannerOrder = 30000;
  static constexpr int kDialogOrder = 100000;
  static constexpr int kAdOrder = 200000;

  // The overlay, made (and kept across scene loads) on first use.
  static PlatformOverlay& Get();
  // Whether the overlay exists (and so surfaces can be taken away without making it).
  static bool Exists();
  // Whether the overlay exists and shows a modal surface.
  static bool HasModal();

  // Shows `surface` on top; returns its id.
  int Push(std::unique_ptr<OverlaySurface> surface);
  // Takes it away (its objects go at the end of the frame). Unknown ids are ignored.
  void Remove(int id);
  OverlaySurface* Find(int id) const;
  // The objects of the modal surface drawn on top, or null.
  eng::GameObject* TopModalRoot() const {
    const OverlaySurface* s = TopModal();
    return s ? s->root() : nullptr;
  }
  size_t count() const { return _surfaces.size(); }

  void Awake() override;
  void Update() override;
  void OnGUI() override;
  void OnDestroy() override;

 private:
  void HoldInput();
  void LayoutAll();
  OverlaySurface* TopModal() const;

  std::vector<std::unique_ptr<OverlaySurface>> _surfaces;  // bottom to top
  std::vector<std::unique_ptr<OverlaySurface>> _removed;   // deleted at the next Update
  int _nextId = 1;
  int _hook = 0;
  bool _holdFrame = false;
};

}  // namespace sdk
