#pragma once
// The procedural patterns of the floors: each maps a point of one texture tile (u, v in 0..1,
// repeating) to a colour in light tones, a gloss factor and a height.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tumbo::detail {

struct FloorSample {
  /// sRGB detail colour, multiplied by the floor's colour.
  glm::vec3 color{1.0f};
  /// Multiplies the floor's smoothness (0 = dull here).
  float gloss = 1.0f;
  /// Surface height in texture-tile units (small numbers; only its slope matters).
  float height = 0.0f;
};

using FloorPattern = std::function<FloorSample(float u, float v)>;

struct FloorRecipe {
  std::string name;
  /// What the floor is called on its button ("Hard wood").
  std::string caption;
  glm::vec4 defaultColor;
  /// World units per repeat of the texture.
  float tiling;
  float smoothness;
  float metallic;
  float bumpStrength;
  FloorPattern pattern;
};

/// The 24 floors in list order.
std::vector<FloorRecipe> FloorRecipes();

}  // namespace tumbo::detail
