/*
 * Plays the part of an ad network with built-in house ads drawn on the platform overlay. A load
 * picks the next house ad and posts the finished ad object, or an error, through Delivery after a
 * short delay; Show then pushes a full-screen surface whose hooks post the ad's events back the
 * same way. Full-screen ads can be shown once. A banner pushes its surface on creation and steers
 * it through a shared State, and the strip appears once that state is both loaded and visible.
 */
#include "sdk/ads/LocalMobileAds.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/text/Translation.h"
#include "sdk/core/Delivery.h"
#include "sdk/overlay/PlatformOverlay.h"

namespace sdk {

namespace {

using overlay::Label;
using overlay::PushButton;
using overlay::Quad;
using overlay::RoundBox;
using overlay::View;
namespace colors = overlay::colors;

constexpr double kStartSeconds = 0.6;
constexpr double kLoadSeconds = 0.9;
const eng::Color kWhite{1, 1, 1, 1};
const eng::Color kBadge = eng::Color::FromBytes(251, 188, 4);
const eng::Color kCloseFill = eng::Color::FromBytes(60, 64, 67);

// A full-screen house ad: the interstitial's, or the rewarded ad's with its countdown.
class HouseAdSurface : public OverlaySurface {
 public:
  // Each hook runs at most once per surface: _done guards closed and _earned guards rewardEarned.
  struct Hooks {
    std::function<void()> closed;
    std::function<void()> rewardEarned;  // rewarded only
  };

  // The countdown starts at construction, so a surface must be pushed as soon as it is made.
  // Unscaled time keeps the game's time scale from speeding up or stopping the countdown.
  HouseAdSurface(LocalMobileAds::HouseAd ad, bool rewarded, Hooks hooks)
      : _ad(std::move(ad)),
        _rewarded(rewarded),
        _hooks(std::move(hooks)),
        _shownAt(eng::Time::unscaledTime()) {}

  void Build(eng::GameObject* root, int order) override {
    const std::string key = _ad.title;
    _background = Quad(root, "AdBackground", kWhite, order,
                       overlay::GradientSprite(key, _ad.bottom, _ad.top));
    const eng::Color bubbles[] = {
        eng::Color::FromBytes(255, 255, 255, 60), eng::Color::FromBytes(255, 214, 102, 200),
        eng::Color::FromBytes(129, 236, 236, 190), eng::Color::FromBytes(255, 118, 117, 200),
        eng::Color::FromBytes(162, 155, 254, 200)};
    for (int i = 0; i < 5; ++i) {
      _bubbles[i] = Quad(root, "AdBubble", bubbles[i], order + 1, overlay::DiscSprite(), false);
    }
    _badge = RoundBox(root, "AdBadge", kBadge, order + 2);
    _badgeText = Label(root, "AdBadgeText", TR_NOOP("Ad"), colors::kInk, order + 3, true);
    _title = Label(root, "AdTitle", _ad.title, kWhite, order + 2, true);
    _tagline = Label(root, "AdTagline", _ad.tagline, kWhite, order + 2, false);
    _status = Label(root, "AdStatus", "", kWhite, order + 2, true);
    _footer =
        Label(root, "AdFooter", TR_NOOP("A game from the makers of blockpop · Free on the store"),
              eng::Color{1, 1, 1, 0.8f}, order + 2, false);
    _close = PushButton(root, "AdClose", "OnAdClose", "", kCloseFill, kWhite, order + 4,
                        [this] { Close(); });
    // Comes last because Tick writes to _status and _close, which must have been built. It gives
    // both their first text before the first layout.
    Tick();
  }

  void Layout(const View& v) override {
    // After Build, Layout is what drives the countdown: the remaining time, the reward and the
    // close button advance only when it is called.
    Tick();
    const float dp = v.dp;
    _background.Place(v, {0, 0, v.width, v.height});
    const float cx = v.width / 2, cy = v.height * 0.56f;
    const float r = std::min(v.width, v.height) * 0.5f;
    // Each row is a bubble's centre offset in x and y and its diameter, all as fractions of r. In
    // a 400 by 800 view r is 200 and the centre is (200, 448), so the first bubble has d = 180 and
    // its lower left corner at (200 - 110 - 90, 448 + 110 - 90) = (0, 468).
    const float spots[5][3] = {{-0.55f, 0.55f, 0.9f},
                               {0.45f, 0.42f, 0.42f},
                               {-0.35f, -0.15f, 0.3f},
                               {0.62f, -0.05f, 0.26f},
                               {0.05f, 0.78f, 0.2f}};
    for (int i = 0; i < 5; ++i) {
      const float d = spots[i][2] * r;
      _bubbles[i].Place(v, {cx + spots[i][0] * r - d / 2, cy + spots[i][1] * r - d / 2, d, d});
    }
    const float badgeW = 34 * dp, badgeH = 22 * dp, margin = 16 * dp;
    // y counts from the bottom edge, so the badge and the close button hang from the top by
    // subtracting the margin and their own height.
    const eng::Rect badge{margin, v.height - margin - badgeH, badgeW, badgeH};
    _badge.Place(v, badge, 6 * dp);
    _badgeText.Place(v, badge, 13 * dp);
    const float closeD = 40 * dp;
    _close.Place(v, {v.width - margin - closeD, v.height - margin - closeD, closeD, closeD},
                 18 * dp);
    const float textW = v.width - 48 * dp;
    _title.Place(v, {24 * dp, v.height * 0.40f, textW, 48 * dp}, 34 * dp);
    // The tagline's box starts 56 dp below the title's and is 48 dp high, which leaves a gap of 8
    // dp between them.
    _tagline.Place(v, {24 * dp, v.height * 0.40f - 56 * dp, textW, 48 * dp}, 17 * dp);
    _status.Place(v, {24 * dp, v.height * 0.22f, textW, 30 * dp}, 18 * dp);
    _footer.Place(v, {24 * dp, 24 * dp, textW, 20 * dp}, 12 * dp);
  }

  Layer layer() const override { return Layer::FullScreenAd; }

  void Back() override {
    // The back key obeys the same countdown as the button: an interstitial ignores it until it may
    // be closed.
    if (_closable) Close();
  }

 private:
  // The countdowns, from the moment the ad was shown, on the wall clock.
  void Tick() {
    const double shown = eng::Time::unscaledTime() - _shownAt;
    if (_rewarded) {
      // A rewarded ad can be closed from the start. The reward comes from Tick once the time has
      // run out, not from Close, so closing does not grant it by itself.
      _closable = true;
      const double left = LocalMobileAds::kRewardAfter - shown;
      if (left > 0) {
        eng::Application::KeepAwake();
        // Rounded up, so 4.2 seconds left reads 5, and the last second reads 1 rather than 0.
        _status.SetText(
            eng::tr::Format(eng::Tr("Reward in {seconds} s"),
                            {{"seconds", std::to_string(static_cast<int>(std::ceil(left)))}}));
      } else if (!_earned) {
        // Tick runs again on later layouts, so the flag is set before the hook is called to grant
        // the reward a single time.
        _earned = true;
        _status.SetText(TR_NOOP("✓ Reward earned — close the ad to go on"));
        if (_hooks.rewardEarned) _hooks.rewardEarned();
      }
      _close.SetLabel("✕");
      return;
    }
    // An interstitial shows its countdown on the close button itself, which turns into the cross
    // once the time is up.
    const double left = LocalMobileAds::kInterstitialCloseAfter - shown;
    _closable = left <= 0;
    if (!_closable) {
      eng::Application::KeepAwake();
      _close.SetLabel(std::to_string(static_cast<int>(std::ceil(left))));
    } else {
      _close.SetLabel("✕");
    }
    // The button is disabled together with _closable, and Close checks the flag again because the
    // back key leads there too.
    _close.SetInteractable(_closable);
  }
  void Close() {
    // Stops a close before the countdown ends, and a second one from the button and the back key
    // together.
    if (_done || !_closable) return;
    _done = true;
    // The hook is taken out of the surface before Remove, so that calling it afterwards needs no
    // member of a surface that is no longer on the overlay.
    auto closed = std::move(_hooks.closed);
    PlatformOverlay::Get().Remove(id());
    if (closed) closed();
  }

  LocalMobileAds::HouseAd _ad;
  const bool _rewarded;
  Hooks _hooks;
  const double _shownAt;
  bool _closable = false, _earned = false, _done = false;
  Quad _background;
  Quad _bubbles[5];
  RoundBox _badge;
  Label _badgeText, _title, _tagline, _status, _footer;
  PushButton _close;
};

// Show calls shared_from_this, so an instance must be owned by a shared_ptr, as LoadInterstitialAd
// makes it.
class LocalInterstitial : public InterstitialAd,
                          public std::enable_shared_from_this<LocalInterstitial> {
 public:
  explicit LocalInterstitial(LocalMobileAds::HouseAd ad) : _ad(std::move(ad)) {}
  bool CanShowAd() const override { return !_shown && !_destroyed; }
  void Show() override {
    if (_shown || _destroyed) return;
    _shown = true;
    // The posted callbacks and the surface's hook hold the ad, so it lives until its closed event
    // has run even if the caller drops its own pointer.
    auto self = shared_from_this();
    HouseAdSurface::Hooks hooks;
    hooks.closed = [self] {
      Delivery::Get().Post(0, [self] {
        // The handlers are read when the event is delivered, not when Show is called, so a
        // SetEvents made in between takes effect.
        if (auto f = self->events().closed) f();
      });
    };
    PlatformOverlay::Get().Push(std::make_unique<HouseAdSurface>(_ad, false, std::move(hooks)));
    Delivery::Get().Post(0, [self] {
      if (auto f = self->events().opened) f();
    });
  }
  // A shown ad stays up until the player closes it; it only cannot be shown again.
  void Destroy() override { _destroyed = true; }
  ResponseInfo GetResponseInfo() const override { return {"house-" + _ad.title, "house ads"}; }

 private:
  LocalMobileAds::HouseAd _ad;
  std::atomic<bool> _shown{false}, _destroyed{false};
};

// Works like LocalInterstitial, with the reward passed to Show as a callback of its own rather
// than as one of the events. It too must be owned by a shared_ptr.
class LocalRewarded : public RewardedAd, public std::enable_shared_from_this<LocalRewarded> {
 public:
  explicit LocalRewarded(LocalMobileAds::HouseAd ad) : _ad(std::move(ad)) {}
  bool CanShowAd() const override { return !_shown && !_destroyed; }
  void Show(RewardCallback earned) override {
    if (_shown || _destroyed) return;
    _shown = true;
    auto self = shared_from_this();
    HouseAdSurface::Hooks hooks;
    // Posted when the countdown ends, without waiting for the close. A reward earned before the
    // player closes the ad is therefore posted ahead of the closed event.
    hooks.rewardEarned = [earned = std::move(earned)] {
      Delivery::Get().Post(0, [earned] {
        if (earned) earned(Reward{"retry", 1});
      });
    };
    hooks.closed = [self] {
      Delivery::Get().Post(0, [self] {
        if (auto f = self->events().closed) f();
      });
    };
    PlatformOverlay::Get().Push(std::make_unique<HouseAdSurface>(_ad, true, std::move(hooks)));
    Delivery::Get().Post(0, [self] {
      // One copy of the handlers serves all three events, so a SetEvents in between cannot mix two
      // sets. They come in a fixed order: opened, impression, then a paid event with the value 0.
      const Events e = self->events();
      if (e.opened) e.opened();
      if (e.impressionRecorded) e.impressionRecorded();
      if (e.paid) e.paid(AdValue{0, "USD"});
    });
  }
  void Destroy() override { _destroyed = true; }
  ResponseInfo GetResponseInfo() const override { return {"house-" + _ad.title, "house ads"}; }

 private:
  LocalMobileAds::HouseAd _ad;
  std::atomic<bool> _shown{false}, _destroyed{false};
};

// The banner strip: drawn once loaded and while not hidden.
class BannerSurface : public OverlaySurface {
 public:
  // Shared by the banner, its surface and a pending load. loaded is atomic because a delivery sets
  // it, while visible is touched on the main thread alone.
  struct State {
    std::atomic<bool> loaded{false};
    bool visible = true;  // main thread
  };
  BannerSurface(LocalMobileAds::HouseAd ad, AdSize size, AdPosition position,
                std::shared_ptr<State> state)
      : _ad(std::move(ad)), _size(size), _position(position), _state(std::move(state)) {}

  bool modal() const override { return false; }
  // Reports the rectangle of the latest Layout, and none while the strip is hidden or not loaded
  // yet.
  std::optional<eng::Rect> Area() const override {
    if (!Showing()) return std::nullopt;
    return _rect;
  }

  void Build(eng::GameObject* root, int order) override {
    _strip = Quad(root, "BannerStrip", colors::kCard, order, overlay::WhiteSprite());
    _rule = Quad(root, "BannerRule", eng::Color::FromBytes(218, 220, 224), order + 1,
                 overlay::WhiteSprite(), false);
    _icon = Quad(root, "BannerIcon", kWhite, order + 1,
                 overlay::GradientSprite(_ad.title, _ad.bottom, _ad.top));
    _badge = RoundBox(root, "BannerBadge", kBadge, order + 2);
    _badgeText = Label(root, "BannerBadgeText", TR_NOOP("Ad"), colors::kInk, order + 3, true);
    _title =
        Label(root, "BannerTitle", _ad.title, colors::kInk, order + 1, true, eng::TextAlign::Left);
    _tagline = Label(root, "BannerTagline", _ad.tagline, colors::kMutedInk, order + 1, false,
                     eng::TextAlign::Left);
    _play = RoundBox(root, "BannerPlay", colors::kAccent, order + 1);
    _playText = Label(root, "BannerPlayText", TR_NOOP("Play"), kWhite, order + 2, true);
  }

  void Layout(const View& v) override {
    // A finished load, Show or Hide reaches the screen here, so Layout has to be called while the
    // root is inactive too. SetActive is called only on a change.
    if (eng::GameObject* r = root()) {
      if (r->activeSelf() != Showing()) r->SetActive(Showing());
    }
    const float dp = v.dp;
    // The strip is capped at the view's width but keeps its height. A 320 by 50 banner at dp 2 in
    // a view 500 wide gets min(500, 640) = 500 by 100.
    const float w = std::min(v.width, static_cast<float>(_size.width) * dp);
    const float h = static_cast<float>(_size.height) * dp;
    const float y = _position == AdPosition::Top ? v.height - h : 0;
    _rect = {(v.width - w) / 2, y, w, h};
    _strip.Place(v, _rect);
    // The rule runs along the edge that faces the game: the lower edge of a top banner, the upper
    // edge of a bottom one.
    _rule.Place(v, {_rect.x, _position == AdPosition::Top ? y : y + h - dp, w, dp});
    const float pad = 6 * dp, icon = h - 2 * pad;
    _icon.Place(v, {_rect.x + pad, y + pad, icon, icon});
    _badge.Place(v, {_rect.x + pad, y + h - pad - 12 * dp, 18 * dp, 12 * dp}, 3 * dp);
    _badgeText.Place(v, {_rect.x + pad, y + h - pad - 12 * dp, 18 * dp, 12 * dp}, 9 * dp);
    const float playW = 56 * dp, playH = 28 * dp;
    const float textX = _rect.x + pad + icon + 8 * dp;
    // The texts get what the icon and the button leave. For 320 by 50 at dp 1 the icon is 38 wide,
    // the text starts 52 from the strip's left edge, and 320 - 6 - 56 - 8 - 52 = 198 remains.
    const float textW = _rect.x + w - pad - playW - 8 * dp - textX;
    _title.Place(v, {textX, y + h / 2, textW, h / 2 - pad}, 14 * dp);
    _tagline.Place(v, {textX, y + pad, textW, h / 2 - pad}, 11 * dp);
    const eng::Rect play{_rect.x + w - pad - playW, y + (h - playH) / 2, playW, playH};
    // A corner radius of half the height gives the button fully round ends.
    _play.Place(v, play, playH / 2);
    _playText.Place(v, play, 13 * dp);
  }

 private:
  bool Showing() const { return _state->loaded && _state->visible; }

  LocalMobileAds::HouseAd _ad;
  AdSize _size;
  AdPosition _position;
  std::shared_ptr<State> _state;
  eng::Rect _rect{};
  Quad _strip, _rule, _icon;
  RoundBox _badge, _play;
  Label _badgeText, _title, _tagline, _playText;
};

class LocalBanner : public BannerView {
 public:
  LocalBanner(LocalMobileAds::HouseAd ad, AdSize size, AdPosition position)
      : _state(std::make_shared<BannerSurface::State>()) {
    // Pushed at once but inactive in effect until a load finishes. The returned id is kept for
    // Destroy, with 0 standing for no surface.
    _surface = PlatformOverlay::Get().Push(
        std::make_unique<BannerSurface>(std::move(ad), size, position, _state));
  }
  ~LocalBanner() override { Destroy(); }
  void LoadAd(const AdRequest&) override {
    // Holds the state rather than the banner, so the banner may go away during the delay. A Hide
    // made before the load finishes still holds, since loading leaves visible alone.
    Delivery::Get().Post(0.7, [state = _state] { state->loaded = true; });
  }
  void Show() override { _state->visible = true; }
  void Hide() override { _state->visible = false; }
  void Destroy() override {
    // Called by the owner and again by the destructor; the zeroed id makes the second call do
    // nothing. Exists is asked first because a banner can outlive the overlay.
    if (_surface == 0) return;
    if (PlatformOverlay::Exists()) PlatformOverlay::Get().Remove(_surface);
    _surface = 0;
  }

 private:
  std::shared_ptr<BannerSurface::State> _state;
  int _surface = 0;
};

}  // namespace

LocalMobileAds::LocalMobileAds()
    : _houseAds{
          {"Bubble Garden", TR_NOOP("Pop, match and grow a garden of bubbles."),
           eng::Color::FromBytes(106, 27, 154), eng::Color::FromBytes(236, 64, 122)},
          {"Tile Tumble", TR_NOOP("Slide the tiles. Clear the rows. Relax."),
           eng::Color::FromBytes(0, 105, 92), eng::Color::FromBytes(41, 121, 255)},
          {"Star Sweeper", TR_NOOP("Sweep the night sky clean, one star at a time."),
           eng::Color::FromBytes(26, 35, 126), eng::Color::FromBytes(124, 77, 255)},
      } {}

LocalMobileAds::HouseAd LocalMobileAds::NextHouseAd() {
  // Interstitials, rewarded ads and banners share one rotation: with three ads the picks run 0, 1,
  // 2, 0.
  return _houseAds[_next++ % _houseAds.size()];
}

void LocalMobileAds::SetiOSAppPauseOnBackground(bool) {}

void LocalMobileAds::Initialize(InitDone done) {
  Delivery::Get().Post(kStartSeconds, [done = std::move(done)] {
    if (done) done(InitializationStatus{});
  });
}

void LocalMobileAds::SetRequestConfiguration(const RequestConfiguration&) {}

void LocalMobileAds::LoadInterstitialAd(const std::string&, const AdRequest&,
                                        InterstitialLoaded done) {
  auto ad = std::make_shared<LocalInterstitial>(NextHouseAd());
  // Reachability is taken at the time of the request, so a change during the delay does not alter
  // the result. The house ad is picked before that, so a failing load uses up a turn in the
  // rotation too.
  const bool network = _network;
  Delivery::Get().Post(kLoadSeconds, [ad, network, done = std::move(done)] {
    if (!done) return;
    if (!network) {
      done(nullptr, AdError{2, "house ads", "The network cannot be reached."});
      return;
    }
    done(ad, std::nullopt);
  });
}

void LocalMobileAds::LoadRewardedAd(const std::string&, const AdRequest&, RewardedLoaded done) {
  auto ad = std::make_shared<LocalRewarded>(NextHouseAd());
  const bool network = _network;
  Delivery::Get().Post(kLoadSeconds, [ad, network, done = std::move(done)] {
    // Without a callback nobody receives the ad, and it is freed with this delivery. Otherwise
    // exactly one of the two results is passed, an ad or an error.
    if (!done) return;
    if (!network) {
      done(nullptr, AdError{2, "house ads", "The network cannot be reached."});
      return;
    }
    done(ad, std::nullopt);
  });
}

std::shared_ptr<BannerView> LocalMobileAds::CreateBannerView(const std::string&, AdSize size,
                                                             AdPosition position) {
  // Dropping the last pointer to the banner also takes its strip off the overlay, through the
  // destructor.
  return std::make_shared<LocalBanner>(NextHouseAd(), size, position);
}

bool LocalMobileAds::IsNetworkReachable() const { return _network; }

}  // namespace sdk
