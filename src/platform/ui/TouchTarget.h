#pragma once
// The size a finger needs. Phone guidelines ask for touch targets of at least 48 dp; the canvas
// is at least 720 units across, and the narrowest phones are 390 dp wide, so 48 dp is at most
// 48 * 720 / 390 = 88.6 canvas units. A control that is smaller to the eye gets the rest as an
// invisible margin (Graphic::minHitSize). A larger interface (a smaller canvas) needs fewer canvas
// units for the same finger: the raycast scales these by UiSystem::TouchScale.

#include <glm/vec2.hpp>

namespace tumbo {

/// The smallest width and height, canvas units, of what a finger must hit.
inline constexpr float kMinTouch = 90.0f;
inline constexpr glm::vec2 kMinTouchSize{kMinTouch, kMinTouch};

}  // namespace tumbo
