#include "sdk/dialogs/LocalDialogPresenter.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "sdk/dialogs/NativeDialogPlugin.h"
#include "sdk/overlay/PlatformOverlay.h"

namespace sdk {

namespace {

using overlay::Label;
using overlay::PushButton;
using overlay::Quad;
using overlay::RoundBox;
using overlay::View;
namespace colors = overlay::colors;

class AlertSurface : public OverlaySurface {
 public:
  AlertSurface(NativeDialog dialog, DialogPresenter::Answered answered)
      : _dialog(std::move(dialog)), _answered(std::move(answered)) {}

  void Build(eng::GameObject* root, int order) override {
    _scrim = Quad(root, "Scrim", colors::kScrim, order, overlay::WhiteSprite());
    // The scrim covers the whole view and is itself a button, which is how a tap outside the card
    // is noticed.
    auto* outside = _scrim.object()->AddComponent<eng::Button>();
    outside->handler = "OnDialogOutside";
    outside->onClick = [this] { Dismiss(); };
    _card = RoundBox(root, "AlertCard", colors::kCard, order + 1);
    _title = Label(root, "AlertTitle", _dialog.title, colors::kInk, order + 2, true,
                   eng::TextAlign::Left);
    _message = Label(root, "AlertMessage", _dialog.message, colors::kMutedInk, order + 2, false,
                     eng::TextAlign::Left);
    for (size_t i = 0; i < _dialog.buttons.size(); ++i) {
      // Position decides the meaning: the first button is the positive one, whatever its text.
      const bool positive = i == 0;
      _buttons.emplace_back(root, positive ? "AlertPositive" : "AlertNegative",
                            positive ? "OnDialogPositive" : "OnDialogNegative", _dialog.buttons[i],
                            colors::kCard, colors::kAccent, order + 3,
                            [this, positive, i] { Answer(positive, _dialog.buttons[i]); });
    }
  }

  void Layout(const View& v) override {
    // A whole pixel per dp on a window whose short side has 300 pixels (800 × 300), where the
    // screens' own density would make its words too small to read; the card still fits.
    const float dp = std::max(v.dp, std::min(1.0f, std::min(v.width, v.height) / 300.0f));
    const float cardW = std::min(v.width - 48 * dp, 312 * dp);
    // Every word at least 12 px capitals on a 360 × 640 phone (20 px of the text font).
    const float pad = 24 * dp, titlePx = 24 * dp, messagePx = 20 * dp, buttonPx = 20 * dp;
    const float buttonH = 48 * dp, gap = 8 * dp;
    const float textW = cardW - 2 * pad;
    const float titleH = overlay::LineCount(_dialog.title, titlePx, true, textW) * titlePx * 1.25f;
    const float messageH =
        overlay::LineCount(_dialog.message, messagePx, false, textW) * messagePx * 1.35f;
    // Buttons share a row, right-aligned, positive last, unless the row is too narrow.
    float rowW = 0;
    std::vector<float> widths;
    for (const PushButton& b : _buttons) {
      widths.push_back(std::min(b.PreferredWidth(buttonPx), cardW - 2 * gap));
      rowW += widths.back() + gap;
    }
    const bool stacked = rowW > cardW - 2 * gap;
    const float buttonsH = stacked ? static_cast<float>(_buttons.size()) * buttonH : buttonH;
    const float cardH = pad + titleH + 12 * dp + messageH + 20 * dp + buttonsH + gap;
    const float x = (v.width - cardW) / 2, y = (v.height - cardH) / 2;
    _scrim.Place(v, {0, 0, v.width, v.height});
    _card.Place(v, {x, y, cardW, cardH}, 16 * dp);
    float top = y + cardH - pad;
    _title.Place(v, {x + pad, top - titleH, textW, titleH}, titlePx);
    top -= titleH + 12 * dp;
    _message.Place(v, {x + pad, top - messageH, textW, messageH}, messagePx);
    float right = x + cardW - gap;
    float by = y + gap;
    // Positive is the rightmost (or the lowest when stacked), as phones place it.
    for (size_t i = 0; i < _buttons.size(); ++i) {
      const float w = widths[i];
      _buttons[i].Place(v, {right - w, by, w, buttonH}, buttonPx);
      if (stacked) {
        by += buttonH;
      } else {
        right -= w + gap;
      }
    }
  }

  void Back() override { Dismiss(); }

 private:
  // A dismissal is the negative button, or the only button of a confirm dialog.
  void Dismiss() {
    if (_dialog.kind == NativeDialog::Kind::Confirm) {
      // The fixed message takes the place of a button text, so the receiver can tell a dismissal
      // from a press.
      Answer(true, NativeDialogPlugin::kDismissed);
    } else {
      Answer(false, NativeDialogPlugin::kDismissed);
    }
  }
  void Answer(bool positive, const std::string& message) {
    // A second tap or a back key after the first answer ends here, as the callback has already
    // been moved out.
    if (_done) return;
    _done = true;
    DialogPresenter::Answered answered = std::move(_answered);
    PlatformOverlay::Get().Remove(id());
    if (answered) answered(positive, message);
  }

  NativeDialog _dialog;
  DialogPresenter::Answered _answered;
  Quad _scrim;
  RoundBox _card;
  Label _title, _message;
  std::vector<PushButton> _buttons;
  bool _done = false;
};

}  // namespace

void LocalDialogPresenter::Present(const NativeDialog& dialog, Answered answered) {
  // The presenter keeps no pointer to the surface; it belongs to the overlay from here on.
  PlatformOverlay::Get().Push(std::make_unique<AlertSurface>(dialog, std::move(answered)));
}

}  // namespace sdk
