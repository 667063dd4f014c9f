/*
 * Records frame timings and answers the page's questions about the running game as JSON text. The
 * exported functions at the end reach the current PageHook through gHook, let it build the answer
 * and park the text in gReply, whose pointer goes to the page. NoteFrame fills two parallel ring
 * buffers that share one write position; Frames reads them back in time order and ResetFrames
 * empties them. While no hook exists, the queries return fixed fallback text and the reset does
 * nothing.
 */
#include "app/web/PageHook.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "engine/desktop/FontAtlas.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "play/Main.h"

namespace web {

namespace {

constexpr size_t kKept = 1200;  // 20 s at 60 frames per second

PageHook* gHook = nullptr;
// Static storage keeps the returned pointer usable after the call ends; a local string would be
// gone by then.
std::string gReply;  // the text the last call handed to the page

}  // namespace

PageHook::PageHook(eng::WebBackend& backend)
    : _backend(backend), _observer(driver::Driver::Observe()) {
  gHook = this;
}

PageHook::~PageHook() {
  // A newer hook may have taken over the pointer, and destroying an older one must not unregister
  // it.
  if (gHook == this) gHook = nullptr;
}

void PageHook::NoteFrame(double start, double end, int drawn) {
  if (_firstDrawn < 0 && drawn > 0) _firstDrawn = end;
  // An interval runs from start to start, so the first frame has none, and a frame after a rest is
  // left out because its gap is waiting time. Frames of 100 to 104 and 116 to 120 ms give interval
  // 16 and work 4. Both buffers grow together, so an index means the same frame in each.
  if (_lastStart >= 0 && !_rested) {
    if (_intervals.size() < kKept) {
      _intervals.push_back(static_cast<float>(start - _lastStart));
      _work.push_back(static_cast<float>(end - start));
    } else {
      // Once the buffers are full, _next is the oldest entry: frame 1201 replaces index 0 and
      // moves _next to 1.
      _intervals[_next] = static_cast<float>(start - _lastStart);
      _work[_next] = static_cast<float>(end - start);
      _next = (_next + 1) % kKept;
    }
  }
  _rested = false;
  _lastStart = start;
  ++_frames;
}

void PageHook::ResetFrames() {
  _intervals.clear();
  _work.clear();
  // Frames starts reading at _next, so a leftover position would rotate the order of a newly
  // filling buffer. The frame count and first-drawn time are kept.
  _next = 0;
}

std::string PageHook::State() { return _observer->Handle("state").value_or("{}"); }

std::string PageHook::Rects() const {
  using Json = nlohmann::ordered_json;
  const double cssW = _backend.cssWidth(), cssH = _backend.cssHeight();
  const int pxW = _backend.pixelWidth(), pxH = _backend.pixelHeight();
  // A canvas without a size gives scale 0 instead of a division by zero.
  const double sx = pxW > 0 && cssW > 0 ? cssW / pxW : 0;
  const double sy = pxH > 0 && cssH > 0 ? cssH / pxH : 0;
  // Pixels from the bottom-left of the backing store to CSS pixels from the canvas's top-left.
  auto css = [&](float x, float y, float w, float h) {
    // The y axis flips here, so the top edge comes from y + h. With 1920 pixels shown as 960 CSS
    // pixels, y = 100 and h = 200 give a top of (1920 - 300) * 0.5 = 810.
    return Json::array({x * sx, (pxH - (y + h)) * sy, w * sx, h * sy});
  };
  Json out = Json::object();
  out["canvas"] = {cssW, cssH};
  Json controls = Json::object();
  for (const auto& c : eng::UiEvents::Controls()) {
    // Names are the keys, so the first control of a name wins and later ones are skipped.
    if (controls.contains(c.object->name)) continue;
    Json entry = {{"handler", c.handler},
                  {"rect", css(c.screen.x, c.screen.y, c.screen.w, c.screen.h)}};
    if (!c.argument.empty()) entry["argument"] = c.argument;
    controls[c.object->name] = std::move(entry);
  }
  out["controls"] = std::move(controls);
  Json cells = Json::array();
  const Main* m = Main::Current();
  const eng::Camera* cam = eng::Camera::main();
  // Without a board or a camera the list stays empty, but "cells" is still present.
  if (m && cam) {
    for (int y = Main::HEIGHT - 1; y >= 0; --y) {
      for (int x = 0; x < Main::WIDTH; ++x) {
        const eng::Vec3 corner = m->CellPosition(x, y);
        const eng::Vec2 a = cam->WorldToScreenPoint(corner);
        // Projecting the opposite corner too gives the cell's size on screen under the current
        // camera.
        const eng::Vec2 b =
            cam->WorldToScreenPoint(corner + eng::Vec3{Main::BLOCK_SIZE, Main::BLOCK_SIZE, 0});
        cells.push_back({{"x", x}, {"y", y}, {"rect", css(a.x, a.y, b.x - a.x, b.y - a.y)}});
      }
    }
  }
  out["cells"] = std::move(cells);
  // Invalid UTF-8 in a name is replaced; the default handler would throw.
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string PageHook::Frames() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["firstDrawn"] = _firstDrawn >= 0 ? nlohmann::ordered_json(_firstDrawn) : nullptr;
  out["frames"] = _frames;
  // Oldest first.
  std::vector<float> intervals, work;
  for (size_t i = 0; i < _intervals.size(); ++i) {
    // Before the buffers fill, _next is 0 and this is plain order; with _next = 3 and 1200 entries
    // it reads 3 to 1199, then 0 to 2.
    const size_t k = (_next + i) % _intervals.size();
    intervals.push_back(_intervals[k]);
    work.push_back(_work[k]);
  }
  out["intervals"] = intervals;
  out["work"] = work;
  return out.dump();
}

std::string PageHook::MissingGlyphs() {
  eng::FontAtlas* fonts = _backend.renderer().fonts();
  nlohmann::json missing = nlohmann::json::array();
  if (!fonts) return missing.dump();
  std::vector<eng::Text*> texts;
  for (eng::GameObject* root : eng::World::Get().Roots())
    root->GetComponentsInChildren(texts, true);
  std::vector<uint32_t> cps;
  for (const eng::Text* t : texts) {
    cps.clear();
    eng::DecodeUtf8(t->text, cps);
    for (const uint32_t cp : cps) {
      // Controls and the joiners and selectors the layout skips have no glyph to draw.
      const bool drawn = cp >= 0x20 && cp != 0xFE0E && cp != 0xFE0F &&
                         !(cp >= 0x200B && cp <= 0x200F) && cp != 0x2060 && cp != 0xFEFF;
      // Each occurrence is reported, so a character repeated in one label appears repeatedly.
      if (drawn && !fonts->Covers(cp)) missing.push_back({{"text", t->text}, {"codePoint", cp}});
    }
  }
  return missing.dump();
}

}  // namespace web

// The page's entry points; each answer stays valid until the next call.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* bp_hook_state() {
  web::gReply = web::gHook ? web::gHook->State() : std::string("{\"ok\":false}");
  return web::gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* bp_hook_rects() {
  web::gReply = web::gHook ? web::gHook->Rects() : std::string("{}");
  return web::gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* bp_hook_frames() {
  web::gReply = web::gHook ? web::gHook->Frames() : std::string("{}");
  return web::gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* bp_hook_missing_glyphs() {
  web::gReply = web::gHook ? web::gHook->MissingGlyphs() : std::string("[]");
  return web::gReply.c_str();
}

EMSCRIPTEN_KEEPALIVE void bp_hook_reset_frames() {
  if (web::gHook) web::gHook->ResetFrames();
}

}  // extern "C"
