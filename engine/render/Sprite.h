#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A picture made by code. Its pixels (straight RGBA, rows bottom to top) are generated on
// first use, so a headless run never pays for art it does not draw.
class Sprite {
 public:
  using Generator = std::function<void(int width, int height, std::vector<uint8_t>& rgba)>;

  Sprite(std::string name, int width, int height, Generator generator);

  const std::string& name() const { return _name; }
  int width() const { return _width; }
  int height() const { return _height; }
  uint32_t id() const { return _id; }
  const std::vector<uint8_t>& pixels() const;
  bool generated() const { return _generated; }
  // The same picture made at another size (an icon of the game's own art), not kept.
  std::vector<uint8_t> PaintAt(int width, int height) const;
  // Forgets the pixels (a renderer that has its own copy on the GPU asks); the next call to
  // pixels() makes them again.
  void ReleasePixels() const;
  // Paints the picture again on its next use (what it shows has changed: a word in another
  // language). It takes a new id, so that every renderer's copy, kept by id, is replaced and
  // the screen where it shows is drawn again.
  void Repaint() const;

 private:
  std::string _name;
  int _width, _height;
  mutable uint32_t _id;
  Generator _generator;
  mutable std::vector<uint8_t> _pixels;
  mutable bool _generated = false;
};

// Every sprite of the process, by name; they live as long as the process.
class SpriteLibrary {
 public:
  static const Sprite* Add(std::string name, int width, int height, Sprite::Generator generator);
  static const Sprite* Find(std::string_view name);
};

}  // namespace eng
