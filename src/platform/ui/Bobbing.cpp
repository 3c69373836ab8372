/*
 * Swings an element out from its origin and back by rewriting its anchored position on each
 * update.
 */
#include "platform/ui/Bobbing.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/host/FrameRequests.h"
#include "platform/host/Scene.h"
#include "platform/ui/RectTransform.h"

namespace tumbo {

void Bobbing::OnUpdate(float dt) {
  auto* rect = Object().GetComponent<RectTransform>();
  if (!rect) return;
  _time += dt;
  const bool done = cycles > 0 && _time >= period * static_cast<float>(cycles);
  // Once done, phase 0 puts the element exactly on the origin.
  const float phase = period > 0.0f && !done ? std::fmod(_time, period) / period : 0.0f;
  // A raised cosine: phase 0.25 gives 0.5, 0.5 gives 1 and 0.75 gives 0.5 again.
  const float out = 0.5f - 0.5f * std::cos(glm::two_pi<float>() * phase);
  const float length = glm::length(direction);
  const glm::vec2 unit = length > 0.0f ? direction / length : glm::vec2(0.0f);
  rect->anchoredPosition = origin + unit * (distance * out);
  if (!done) FrameRequests::Of(GetScene()).RequestFrames();
}

}  // namespace tumbo
