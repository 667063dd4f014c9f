/*
 * Holds pictures that are painted by a callback on demand, and the process-wide table that owns
 * them by name. A sprite caches its pixels until they are released, and a fresh id tells holders
 * of copies that the content changed. The table hands out raw pointers while keeping ownership.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <atomic>
#include <map>

namespace eng {

namespace {
std::map<std::string, std::unique_ptr<Sprite>, std::less<>>& library() {
  static std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites;
  return sprites;
}
uint32_t NextId() {
  static uint32_t next = 1;
  return next++;
}
}  // namespace

Sprite::Sprite(std::string name, int width, int height, Generator generator)
    : _name(std::move(name)),
      _width(width < 1 ? 1 : width),
      _height(height < 1 ? 1 : height),
      _id(NextId()),
      _generator(std::move(generator)) {}

void Sprite::ReleasePixels() const {
  _generated = false;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(_pixels);
}

void Sprite::Repaint() const {
  ReleasePixels();
  _id = NextId();
}

const std::vector<uint8_t>& Sprite::pixels() const {
  if (!_generated) {
    _generated = true;
    // Zero bytes mean transparent wherever the generator paints nothing. Widening before the
    // multiplication keeps large sizes from overflowing int.
    _pixels.assign(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0);
    if (_generator) _generator(_width, _height, _pixels);
  }
  return _pixels;
}

std::vector<uint8_t> Sprite::PaintAt(int width, int height) const {
  std::vector<uint8_t> rgba(
      static_cast<size_t>(std::max(width, 1)) * static_cast<size_t>(std::max(height, 1)) * 4, 0);
  if (_generator) _generator(std::max(width, 1), std::max(height, 1), rgba);
  return rgba;
}

const Sprite* SpriteLibrary::Add(std::string name, int width, int height,
                                 Sprite::Generator generator) {
  auto& lib = library();
  auto it = lib.find(name);
  // The first registration of a name wins: a later size and generator are ignored, and pointers
  // already handed out stay valid.
  if (it != lib.end()) return it->second.get();
  auto sprite = std::make_unique<Sprite>(name, width, height, std::move(generator));
  const Sprite* raw = sprite.get();
  lib.emplace(std::move(name), std::move(sprite));
  return raw;
}

const Sprite* SpriteLibrary::Find(std::string_view name) {
  auto& lib = library();
  auto it = lib.find(name);
  return it == lib.end() ? nullptr : it->second.get();
}

}  // namespace eng
