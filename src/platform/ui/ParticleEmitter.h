#pragma once
// Interface particles: small rounded squares born inside the element's rectangle, flying off
// with a speed and spin, pulled by gravity, shrinking and fading over their lifetime. Emission
// runs between Play and Stop; particles already flying live out their time after Stop. Drawn in
// the element's own space, so they move with it; never a raycast target. Keeps frames coming
// while any particle lives.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/host/Random.h"
#include "platform/ui/Graphic.h"

namespace tumbo {

class ParticleEmitter final : public Graphic {
 public:
  struct Particle {
    glm::vec2 position{0.0f};
    glm::vec2 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 10.0f;
    glm::vec4 color{1.0f};
  };

  /// Particles born per second while emitting.
  float rate = 40.0f;
  /// Lifetime of each particle, drawn uniformly from this range (seconds).
  glm::vec2 lifetime{1.0f, 2.0f};
  /// Launch speed range (canvas units per second).
  glm::vec2 speed{80.0f, 320.0f};
  /// Launch directions: `spreadDegrees` around `directionDegrees` (0 = right, 90 = up).
  float directionDegrees = 90.0f;
  float spreadDegrees = 360.0f;
  /// Side of the square at birth, drawn from this range (canvas units).
  glm::vec2 size{8.0f, 22.0f};
  /// Constant acceleration (canvas units per second squared).
  glm::vec2 gravity{0.0f, -160.0f};
  /// Colours chosen from at birth, each multiplied by the graphic's colour; white when empty.
  std::vector<glm::vec4> colors;
  /// Most particles alive at once; births beyond are skipped.
  std::size_t maxParticles = 400;

  /// Starts emitting.
  void Play();
  /// Stops emitting; living particles fly on until their time is up.
  void Stop();
  /// Removes every particle at once.
  void Clear() { _particles.clear(); }
  [[nodiscard]] bool IsEmitting() const { return _emitting; }
  [[nodiscard]] const std::vector<Particle>& Particles() const { return _particles; }
  /// Reseeds the particles' generator (tests, reproducible pictures).
  void Seed(std::uint64_t seed) { _rng.Seed(seed); }

  void OnCreated() override;
  void OnUpdate(float dt) override;
  void Populate(UiPainter& painter, const UiRect& rect) override;
  [[nodiscard]] bool HitTest(glm::vec2, const UiRect&) const override { return false; }

 private:
  friend class SceneObject;
  ParticleEmitter() = default;
  void Emit(const UiRect& area);
  float Between(glm::vec2 range);

  std::vector<Particle> _particles;
  Rng _rng;
  bool _emitting = false;
  float _owed = 0.0f;  // births owed from earlier frames (fractions of a particle)
};

}  // namespace tumbo
