/*
 * Spawns bursts of short-lived particles and moves them with a simple per-step integration. Awake
 * varies the random stream before any burst it starts, Emit draws from that stream to append
 * particles, and Update passes the frame's time to Simulate, which ages, moves, resizes and
 * finally removes them.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/PlayerAids.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace eng {

void ParticleSystem::Awake() {
  _rng ^= static_cast<uint64_t>(gameObject()->id().index) * 0xBF58476D1CE4E5B9ull +
          gameObject()->id().generation;
  if (playOnAwake) Play();
}

float ParticleSystem::NextFloat() {
  // splitmix64: cheap and good enough for looks.
  uint64_t z = (_rng += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The shift leaves 24 bits, which a float holds exactly, so the result is at least 0 and below
  // 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
  // Bursts are decoration: none under reduced motion.
  if (count <= 0 || PlayerAids::reducedMotion()) return;
  const Vec3 origin = gameObject() ? gameObject()->position() : Vec3{};
  constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
  for (int i = 0; i < count; ++i) {
    // With direction 90 and spreadAngle 360, a draw of 0.25 gives 90 - 90 = 0 degrees, along +x.
    const float angle = (direction + (NextFloat() - 0.5f) * spreadAngle) * kDeg;
    const float v = std::max(0.0f, speed + (NextFloat() * 2 - 1) * speedSpread);
    // The floor keeps Simulate's division by lifetime away from zero.
    const float life = std::max(0.05f, lifetime + (NextFloat() * 2 - 1) * lifetimeSpread);
    _particles.push_back({{origin.x, origin.y},
                          {std::cos(angle) * v, std::sin(angle) * v},
                          0,
                          life,
                          startSize,
                          startColor});
  }
}

void ParticleSystem::Simulate(float dt) {
  for (Particle& p : _particles) {
    p.age += dt;
    // Velocity changes first, so the move below already uses this step's gravity.
    p.velocity.y += gravity * dt;
    p.position.x += p.velocity.x * dt;
    p.position.y += p.velocity.y * dt;
    const float k = std::min(1.0f, p.age / p.lifetime);
    p.size = startSize + (endSize - startSize) * k;
    p.color.a = startColor.a * (fadeOut ? 1 - k : 1);
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

}  // namespace eng
