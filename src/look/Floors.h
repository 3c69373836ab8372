#pragma once
// The floors the dice can roll on: a fixed list of 24, each a named material with a default
// colour and a picture for its button, all made by code. Each floor's material uses the floor
// shader ("Tumbo/Floor"): MainTex (the floor's texture in light tones, tinted by Color), BumpMap,
// Smoothness, Metallic, Tiling (world units per repeat of the texture) and BumpStrength.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace tumbo {

class Material;
class Scene;
class MeshRenderer;
class Texture;

/// One floor of the list.
struct FloorSetting {
  /// Number of the floor, from 0 in list order.
  int index = 0;
  /// The floor's material; its name identifies the floor in the preferences store.
  std::shared_ptr<Material> material;
  /// The floor's colour until the user changes it (sRGB, alpha 1).
  glm::vec4 defaultColor{1.0f};
  /// Picture of the floor for its button in the floor list (untinted; the list tints it).
  std::shared_ptr<Texture> texture;

  /// All four fields equal, the material and picture by identity.
  friend bool operator==(const FloorSetting& a, const FloorSetting& b) {
    return a.index == b.index && a.material == b.material && a.defaultColor == b.defaultColor &&
           a.texture == b.texture;
  }
};

/// Name of the default floor's material.
inline constexpr std::string_view kDefaultFloorName = "WoodHard";

/// The 24 floors in list order; the same objects on every call (materials are shared, so a
/// colour set on one shows wherever it is used). Each material starts in its default colour.
/// Textures are registered in Resources as "Textures/Floors/<Name>" and made on first use.
const std::vector<FloorSetting>& FloorSettings();
/// What the floor is called where the user picks it ("Hard wood", "Brushed metal").
const std::string& FloorCaption(const FloorSetting& floor);
/// The floor whose material has that name, or nullptr.
const FloorSetting* FindFloor(std::string_view materialName);

struct FloorRendererDesc {
  /// Side of the floor's square in world units: large enough to fill the view at any aspect.
  float size = 80.0f;
  /// Material shown at first; the default floor's when null.
  std::shared_ptr<Material> material;
};

/// Adds the floor surface object "Floor" (a horizontal square at y = 0 with a mesh renderer that
/// receives shadows and casts none) under `parent` (the scene root when null). Returns its renderer.
MeshRenderer& AddFloorRenderer(Scene& scene, const FloorRendererDesc& desc = {}, class SceneObject* parent = nullptr);

}  // namespace tumbo
