#pragma once
// What one frame draws, worked out from the scene without any GPU work; backends execute it.
// Lists are reused from frame to frame, so planning allocates nothing after the first frames.

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tumbo {

class Material;
class Mesh;

/// A rectangle of the picture in pixels, as GL counts them: x from the left, y from the bottom.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PictureRect&) const = default;
};

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  /// The mesh's box in world space.
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};
  /// Distance of the object's centre in front of the camera.
  float viewDepth = 0.0f;
  bool receiveShadows = true;
  /// Share of light the object blocks in the shadow pass (glass lets some through).
  float shadowOpacity = 1.0f;
  /// The ShaderSwitch parts this draw's shader variant has (only those its shader offers).
  std::uint32_t switches = 0;
  /// The material's Revision() when planned: a changed property changes the picture.
  std::uint64_t materialRevision = 0;
  /// Drawn with its variant's shadows and contact shading only inside FramePlan::shadeBands,
  /// and without them (the same picture there: nothing falls on it) inside plainBands.
  bool shadedInBands = false;
};

/// Consecutive shadow casters with the same mesh: one instanced draw.
struct ShadowBatch {
  const Mesh* mesh = nullptr;
  int first = 0;
  int count = 0;
};

/// A glowing object seen as a small light by its surroundings.
struct GlowLight {
  glm::vec3 position{0.0f};
  /// Linear colour.
  glm::vec3 color{0.0f};
};

/// An object standing on the floor, as seen by the floor's contact shading.
struct Occluder {
  glm::vec3 centre{0.0f};
  float radius = 0.5f;
};

struct FramePlan {
  static constexpr int kMaxShadowBatch = 32;
  static constexpr int kMaxGlowLights = 6;
  static constexpr int kMaxOccluders = 8;

  int width = 0;
  int height = 0;
  bool hasCamera = false;
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::vec3 cameraPosition{0.0f};
  /// sRGB clear colour.
  glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};

  bool hasLight = false;
  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};
  glm::vec3 lightColor{1.0f};
  glm::vec3 ambientSky{0.3f};
  glm::vec3 ambientGround{0.1f};
  float shadowStrength = 0.0f;
  float shadowSoftness = 1.0f;
  int shadowMapSize = 2048;
  glm::mat4 lightViewProjection{1.0f};

  std::vector<DrawItem> shadowCasters;
  std::vector<ShadowBatch> shadowBatches;
  /// Nearest first (ties by material).
  std::vector<DrawItem> opaque;
  /// Farthest first.
  std::vector<DrawItem> transparent;
  std::vector<GlowLight> glowLights;
  /// The shadow casters nearest the floor (at most kMaxOccluders), for contact shading.
  std::vector<Occluder> occluders;
  /// Loop lengths the lit shader variants are compiled with: the glow lights and occluders
  /// rounded up to a few steps (fewer variants to compile; the extra slots are blank).
  int glowSlots = 0;
  int contactSlots = 0;

  /// Whether the backend may also limit its own work to what changes (Renderer::SetRegionalShading).
  bool regional = true;
  /// Where the edge pass (no multisampling) can change the picture: around the outlines of the
  /// opaque objects (where depth jumps). Everywhere when `outlinesEverywhere`.
  std::vector<PictureRect> outlineRects;
  bool outlinesEverywhere = true;
  /// The picture cut into bands that cover it once: where shadows and contact shading can fall on
  /// the items `shadedInBands` (shadeBands), and the rest (plainBands).
  std::vector<PictureRect> shadeBands;
  std::vector<PictureRect> plainBands;
  /// Where anything but the items `shadedInBands` can draw (their depth matters there), cut into
  /// bands; everywhere when `drawnEverywhere`.
  std::vector<PictureRect> drawnRects;
  bool drawnEverywhere = true;

  /// Set by the renderer when the 3-D scene is the same as the last frame's (only the overlay
  /// may differ): the backend may keep the last 3-D picture instead of drawing it again.
  bool sceneUnchanged = false;

  /// Shadow batches, opaque and transparent objects, and one instanced draw of the glow halos.
  [[nodiscard]] int DrawCalls() const {
    return static_cast<int>(shadowBatches.size() + opaque.size() + transparent.size() + (glowLights.empty() ? 0 : 1));
  }
};

/// Cuts the picture (width x height) into rectangles that cover it exactly once: `inside` covers
/// what any of `rects` covers (clipped to the picture), `outside` the rest. Rows of equal cover
/// make one band each, so a handful of rectangles give a few dozen.
void SplitIntoBands(const std::vector<PictureRect>& rects, int width, int height, std::vector<PictureRect>& inside,
                    std::vector<PictureRect>& outside);

/// Whether two plans draw the same 3-D picture: same size, camera, light, and the same objects
/// with the same meshes, materials (and material revisions), poses and shading.
bool SameScene(const FramePlan& a, const FramePlan& b);

}  // namespace tumbo
