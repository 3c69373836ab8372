/*
 * Simulates short-lived coloured squares on the CPU and draws them as rounded rectangles. Each
 * update ages and moves the living particles, removes the expired ones, then emits new ones, so a
 * newcomer is first drawn at age zero where it was born. Stopping ends emission only; particles in
 * flight finish their lives.
 */
#include "platform/ui/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/host/FrameRequests.h"
#include "platform/host/SceneObject.h"
#include "platform/ui/UiPainter.h"

namespace tumbo {

void ParticleEmitter::OnCreated() {
  Graphic::OnCreated();
  raycastTarget = false;
  // From the run's seed (itself from the system's entropy unless --seed gives one), so a seeded run
  // shows the same confetti.
  _rng.Seed((static_cast<std::uint64_t>(Random::Cosmetic().NextU32()) << 32) | Random::Cosmetic().NextU32());
}

void ParticleEmitter::Play() {
  _emitting = true;
  // Drops any leftover fraction, so a restart begins its count afresh.
  _owed = 0.0f;
}

void ParticleEmitter::Stop() { _emitting = false; }

float ParticleEmitter::Between(glm::vec2 range) {
  return range.x + (range.y - range.x) * _rng.NextFloatInclusive();
}

void ParticleEmitter::Emit(const UiRect& area) {
  if (_particles.size() >= maxParticles) return;
  Particle p;
  p.position = {area.x + area.width * _rng.NextFloatInclusive(), area.y + area.height * _rng.NextFloatInclusive()};
  // The spread is the full width of the cone, half to each side: direction 90 with spread 60
  // launches between 60 and 120 degrees. The factor converts to radians.
  const float angle = (directionDegrees + spreadDegrees * (_rng.NextFloatInclusive() - 0.5f)) * 0.017453292f;
  const float launch = Between(speed);
  p.velocity = {std::cos(angle) * launch, std::sin(angle) * launch};
  // The floor keeps the division by lifetime in Populate away from zero.
  p.lifetime = std::max(0.01f, Between(lifetime));
  p.size = Between(size);
  p.color = colors.empty() ? glm::vec4(1.0f)
                           : colors[static_cast<std::size_t>(_rng.Next(0, static_cast<std::int32_t>(colors.size())))];
  _particles.push_back(p);
}

void ParticleEmitter::OnUpdate(float dt) {
  for (Particle& p : _particles) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (_emitting) {
    _owed += rate * dt;
    const UiRect area = Rect().GetRect();
    // Fractions carry over: rate 30 over 0.05 s owes 1.5, so one is emitted and 0.5 stays. The
    // debt is paid even when Emit refuses at maxParticles, so no backlog builds up.
    while (_owed >= 1.0f) {
      Emit(area);
      _owed -= 1.0f;
    }
  }
  // Frames are still requested after Stop until the last particle has gone.
  if (_emitting || !_particles.empty()) FrameRequests::Of(GetScene()).RequestFrames();
}

void ParticleEmitter::Populate(UiPainter& painter, const UiRect& /*rect*/) {
  const glm::vec4 tint = DrawColor();
  for (const Particle& p : _particles) {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // At half its life a particle has 70% of its size and 75% of its alpha.
    const float side = p.size * (1.0f - 0.6f * t);
    glm::vec4 c = p.color * tint;
    c.a *= 1.0f - t * t;  // fades late
    if (c.a <= 0.0f || side <= 0.0f) continue;
    const UiRect square{p.position.x - side * 0.5f, p.position.y - side * 0.5f, side, side};
    painter.FillRoundedRect(square, side * 0.3f, c);
  }
}

}  // namespace tumbo
