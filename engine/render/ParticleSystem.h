#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Graphic.h"
#include "engine/render/Sprite.h"

namespace eng {

// A burst of particles from the object's position. Simulated in its per-frame step on game
// time; drawn in its sorting layer. Uses its own random stream so that effects never shift
// the game's random draws.
class ParticleSystem : public Graphic {
 public:
  ParticleSystem() : Graphic(Kind::Particles) {}
  struct Particle {
    Vec2 position, velocity;
    float age, lifetime, size;
    Color color;
  };

  const Sprite* sprite = nullptr;
  Color startColor{};  // `color` of the Graphic tints the whole system
  float lifetime = 0.6f, lifetimeSpread = 0.2f;
  float speed = 3.0f, speedSpread = 1.5f;
  float spreadAngle = 360.0f;  // degrees around `direction`
  float direction = 90.0f;     // degrees, 0 = +x
  float gravity = -6.0f;       // world units / s², along y
  float startSize = 0.25f, endSize = 0.05f;
  bool fadeOut = true;
  int burstCount = 20;
  bool playOnAwake = true;

  void Awake() override;
  void Update() override;
  void Play() { Emit(burstCount); }
  void Emit(int count);
  void Clear() { _particles.clear(); }
  bool isPlaying() const { return !_particles.empty(); }
  const std::vector<Particle>& particles() const { return _particles; }
  void Simulate(float dt);

 private:
  float NextFloat();
  std::vector<Particle> _particles;
  uint64_t _rng = 0x9E3779B97F4A7C15ull;
};

}  // namespace eng
