#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Texture.h"

namespace tumbo {
namespace {

class NullBackend final : public RenderBackend {
 public:
  void DrawFrame(const FramePlan& plan, const OverlayPass& overlay) override {
    if (overlay) overlay(plan.width, plan.height);
  }
  bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
  [[nodiscard]] std::string_view Name() const override { return "null"; }
};

glm::vec3 SrgbToLinear(glm::vec3 c) {
  auto f = [](float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return {f(c.r), f(c.g), f(c.b)};
}

/// World-space box of a mesh under a model matrix (corners transformed).
void WorldBounds(const Mesh& mesh, const glm::mat4& model, glm::vec3& lo, glm::vec3& hi) {
  glm::vec3 a = mesh.BoundsMin();
  glm::vec3 b = mesh.BoundsMax();
  lo = glm::vec3(std::numeric_limits<float>::max());
  hi = glm::vec3(std::numeric_limits<float>::lowest());
  for (int i = 0; i < 8; ++i) {
    glm::vec3 p{(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z};
    glm::vec3 w = glm::vec3(model * glm::vec4(p, 1.0f));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
}

void ClearPlan(FramePlan& plan, int fbWidth, int fbHeight) {
  plan.width = fbWidth;
  plan.height = fbHeight;
  plan.shadowCasters.clear();
  plan.shadowBatches.clear();
  plan.opaque.clear();
  plan.transparent.clear();
  plan.glowLights.clear();
  plan.occluders.clear();
  plan.glowSlots = 0;
  plan.contactSlots = 0;
  plan.sceneUnchanged = false;
  plan.outlineRects.clear();
  plan.outlinesEverywhere = true;
  plan.shadeBands.clear();
  plan.plainBands.clear();
  plan.drawnRects.clear();
  plan.drawnEverywhere = true;
}

void TakeCamera(Camera& camera, FramePlan& plan) {
  camera.SetPixelSize(plan.width, plan.height);
  plan.view = camera.ViewMatrix();
  plan.projection = camera.ProjectionMatrix();
  plan.cameraPosition = camera.transform().Position();
  plan.background = camera.backgroundColor;
}

/// The first active light; false when there is none.
bool TakeLight(RenderScene& rs, FramePlan& plan) {
  DirectionalLight* light = nullptr;
  for (DirectionalLight* l : rs.Lights())
    if (l->IsActiveAndEnabled()) {
      light = l;
      break;
    }
  plan.hasLight = light != nullptr;
  if (!light) return false;
  plan.lightDirection = light->Direction();
  plan.lightColor = light->color * light->intensity;
  plan.ambientSky = light->ambientSky;
  plan.ambientGround = light->ambientGround;
  plan.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
  plan.shadowSoftness = std::max(light->shadowSoftness, 0.0f);
  plan.shadowMapSize = std::clamp(light->shadowMapSize, 256, 8192);
  return true;
}

/// Every drawable renderer into the opaque or transparent list, with what it adds to the frame:
/// shadow casting, contact shading of the floor under it, glow light on its surroundings.
void CollectDrawItems(RenderScene& rs, glm::vec3 forward, FramePlan& plan) {
  static const PropertyId primaryColorId = Shader::PropertyToID("PrimaryColor");
  for (MeshRenderer* r : rs.Renderers()) {
    if (!r->mesh || !r->material || !r->Object().ActiveInHierarchy()) continue;
    DrawItem item;
    item.mesh = r->mesh.get();
    item.material = r->material.get();
    item.materialRevision = item.material->Revision();
    item.model = r->transform().LocalToWorld();
    WorldBounds(*item.mesh, item.model, item.boundsMin, item.boundsMax);
    glm::vec3 lo = item.boundsMin;
    glm::vec3 hi = item.boundsMax;
    glm::vec3 centre = (lo + hi) * 0.5f;
    item.viewDepth = glm::dot(centre - plan.cameraPosition, forward);
    item.receiveShadows = r->receiveShadows;
    const ShaderDesc& sd = item.material->GetShader()->Desc();
    item.shadowOpacity = sd.queue == RenderQueue::Transparent ? 0.45f : 1.0f;
    if (sd.queue == RenderQueue::Transparent)
      plan.transparent.push_back(item);
    else
      plan.opaque.push_back(item);
    if (plan.hasLight && r->castShadows && plan.shadowStrength > 0.0f) plan.shadowCasters.push_back(item);
    if (r->castShadows && static_cast<int>(plan.occluders.size()) < FramePlan::kMaxOccluders) {
      glm::vec3 half = (hi - lo) * 0.5f;
      // Objects the size of a die or smaller: the floor itself and large props are no occluders.
      float radius = std::max(half.x, half.z);
      if (radius < 2.0f) plan.occluders.push_back({centre, radius * 0.8f});
    }
    if (sd.emissive && static_cast<int>(plan.glowLights.size()) < FramePlan::kMaxGlowLights)
      plan.glowLights.push_back({centre, SrgbToLinear(glm::vec3(item.material->GetColor(primaryColorId)))});
  }
}

void SortForDrawing(FramePlan& plan) {
  // Nearest first, so the depth test spares the shading of what lies behind: above all the floor,
  // whose centre is the farthest, drawn last and not shaded under the dice. On a software
  // rasterizer fragment shading is the cost of a frame; a few more program switches are not.
  std::sort(plan.opaque.begin(), plan.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.viewDepth != b.viewDepth) return a.viewDepth < b.viewDepth;
    return a.material < b.material;
  });
  // std::sort, not stable_sort: the latter allocates a buffer every frame. Ties are broken by the
  // material so the order is the same from frame to frame.
  std::sort(plan.transparent.begin(), plan.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.viewDepth != b.viewDepth) return a.viewDepth > b.viewDepth;
    return a.material < b.material;
  });
}

/// Shadow casters grouped by mesh, each run one instanced draw.
void BatchShadowCasters(FramePlan& plan) {
  std::sort(plan.shadowCasters.begin(), plan.shadowCasters.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.material < b.material;
  });
  for (int i = 0; i < static_cast<int>(plan.shadowCasters.size()); ++i) {
    const Mesh* m = plan.shadowCasters[static_cast<std::size_t>(i)].mesh;
    if (plan.shadowBatches.empty() || plan.shadowBatches.back().mesh != m ||
        plan.shadowBatches.back().count == FramePlan::kMaxShadowBatch)
      plan.shadowBatches.push_back({m, i, 0});
    ++plan.shadowBatches.back().count;
  }
}

/// The light's view and projection: the shadow map covers what the camera sees of the floor
/// (y = 0) and the air above it where dice fly, plus every caster; so its texels go where they show.
void FitShadowMap(const Camera& camera, FramePlan& plan) {
  glm::vec3 lo(std::numeric_limits<float>::max());
  glm::vec3 hi(std::numeric_limits<float>::lowest());
  glm::vec3 up = std::abs(plan.lightDirection.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), plan.lightDirection, up);
  auto include = [&](glm::vec3 world) {
    glm::vec3 p = glm::vec3(lightView * glm::vec4(world, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  };
  const float kFlightHeight = 3.0f;
  for (int i = 0; i < 4; ++i) {
    Ray ray = camera.ViewportPointToRay({(i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f, 0.0f});
    float d = ray.DistanceToHorizontalPlane(0.0f);
    if (d < 0.0f || d > camera.farClip) d = std::min(camera.farClip, 60.0f);
    glm::vec3 p = ray.GetPoint(d);
    include({p.x, 0.0f, p.z});
    include({p.x, kFlightHeight, p.z});
  }
  for (const DrawItem& c : plan.shadowCasters) {
    const glm::vec3& a = c.boundsMin;
    const glm::vec3& b = c.boundsMax;
    for (int k = 0; k < 8; ++k) include({(k & 1) ? b.x : a.x, (k & 2) ? b.y : a.y, (k & 4) ? b.z : a.z});
  }
  // Light-space z is negative in front; pad towards the light so casters above the box count.
  glm::mat4 ortho = glm::ortho(lo.x, hi.x, lo.y, hi.y, -hi.z - 50.0f, -lo.z + 1.0f);
  plan.lightViewProjection = ortho * lightView;
}

/// Rounds a count up to the next of `steps` (ascending, the last one the most there can be).
template <std::size_t N>
int RoundUpTo(int count, const int (&steps)[N]) {
  for (int s : steps)
    if (count <= s) return s;
  return steps[N - 1];
}

/// Which parts of its shader each draw needs this frame: shadows only with casters and for a
/// receiver, the glow loop only while something glows, contact shading only under resting
/// objects, the lacquer only on materials that have one; baked light for the first opaque draw
/// that offers it (the bake is one screen's worth).
void ChooseShaderVariants(FramePlan& plan) {
  static const PropertyId smoothnessId = Shader::PropertyToID("Smoothness");
  static constexpr int kGlowSteps[] = {0, 1, 2, 4, FramePlan::kMaxGlowLights};
  static constexpr int kContactSteps[] = {0, 2, 4, 6, FramePlan::kMaxOccluders};
  plan.glowSlots = RoundUpTo(static_cast<int>(plan.glowLights.size()), kGlowSteps);
  plan.contactSlots = RoundUpTo(static_cast<int>(plan.occluders.size()), kContactSteps);
  bool shadows = !plan.shadowBatches.empty() && plan.shadowStrength > 0.0f;
  bool baked = false;
  for (auto* items : {&plan.opaque, &plan.transparent})
    for (DrawItem& item : *items) {
      std::uint32_t want = 0;
      if (!baked && items == &plan.opaque && (item.material->GetShader()->Desc().switches & kBakedLight)) {
        want |= kBakedLight;
        baked = true;
      }
      if (shadows && item.receiveShadows) want |= kShadowed;
      if (plan.glowSlots > 0) want |= kGlowLit;
      if (plan.contactSlots > 0) want |= kContactShaded;
      if (item.material->GetFloat(smoothnessId) > 1.0f) want |= kLacquered;
      item.switches = want & item.material->GetShader()->Desc().switches;
    }
}

using Corners = std::array<glm::vec3, 8>;

/// The corners of a box between lo and hi, transformed by `model`.
Corners BoxCorners(glm::vec3 lo, glm::vec3 hi, const glm::mat4& model = glm::mat4(1.0f)) {
  Corners c;
  for (int i = 0; i < 8; ++i)
    c[static_cast<std::size_t>(i)] =
        glm::vec3(model * glm::vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f));
  return c;
}

/// The mesh's own box turned with the object: tighter around a tumbling die than the world box.
Corners ObjectCorners(const DrawItem& item) {
  return BoxCorners(item.mesh->BoundsMin(), item.mesh->BoundsMax(), item.model);
}

/// The pixels a convex shape with these corners can cover, grown by `pad` on every side and
/// clipped to the picture; false when part of it lies behind the camera (no bounded picture).
bool ScreenRectOf(const Corners& corners, const glm::mat4& viewProjection, const FramePlan& plan, int pad,
                  PictureRect& rect) {
  glm::vec2 a(std::numeric_limits<float>::max());
  glm::vec2 b(std::numeric_limits<float>::lowest());
  for (const glm::vec3& corner : corners) {
    glm::vec4 clip = viewProjection * glm::vec4(corner, 1.0f);
    if (clip.w < 1e-3f) return false;
    glm::vec2 px = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(plan.width, plan.height);
    a = glm::min(a, px);
    b = glm::max(b, px);
  }
  // Far outside the picture the float range of int is no concern: clip first.
  a = glm::clamp(a, glm::vec2(-1.0f), glm::vec2(plan.width + 1, plan.height + 1));
  b = glm::clamp(b, glm::vec2(-1.0f), glm::vec2(plan.width + 1, plan.height + 1));
  int x0 = std::max(static_cast<int>(std::floor(a.x)) - pad, 0);
  int y0 = std::max(static_cast<int>(std::floor(a.y)) - pad, 0);
  int x1 = std::min(static_cast<int>(std::ceil(b.x)) + pad, plan.width);
  int y1 = std::min(static_cast<int>(std::ceil(b.y)) + pad, plan.height);
  rect = {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
  return true;
}

/// Where the edge pass can change anything: it softens only where depth jumps next to a pixel,
/// at the outlines of opaque objects (transparent ones write no depth). Two pixels around an
/// object's projected box hold every such pixel. An object as large as the picture (the floor)
/// has its outline outside it, and if it is flat its depth changes too little from one pixel to
/// the next to count as a jump (unless seen almost edge-on); any other leaves the pass everywhere.
void PlanOutlines(const glm::mat4& viewProjection, FramePlan& plan) {
  plan.outlinesEverywhere = false;
  for (const DrawItem& item : plan.opaque) {
    PictureRect r;
    if (!ScreenRectOf(ObjectCorners(item), viewProjection, plan, 2, r)) {
      plan.outlinesEverywhere = true;
      break;
    }
    if (r.width == 0 || r.height == 0) continue;
    if (r.width == plan.width && r.height == plan.height) {
      glm::vec3 extent = item.mesh->BoundsMax() - item.mesh->BoundsMin();
      if (std::min({extent.x, extent.y, extent.z}) < 1e-6f) continue;
      plan.outlinesEverywhere = true;
      break;
    }
    plan.outlineRects.push_back(r);
  }
  if (plan.outlinesEverywhere) {
    plan.outlineRects.clear();
    return;
  }
  // Cut into bands that cover their union once: each pixel goes through the pass once.
  thread_local std::vector<PictureRect> rects;
  thread_local std::vector<PictureRect> rest;
  rects.swap(plan.outlineRects);
  SplitIntoBands(rects, plan.width, plan.height, plan.outlineRects, rest);
}

/// Where anything but the floor-like receivers can draw (see FramePlan::drawnRects): each opaque
/// and transparent object's projected box, grown by three pixels (the outlines' two, and the
/// pixel beyond that the edge pass reads the depth of).
void PlanDrawnRects(const glm::mat4& viewProjection, FramePlan& plan) {
  plan.drawnEverywhere = false;
  thread_local std::vector<PictureRect> rects;
  thread_local std::vector<PictureRect> rest;
  rects.clear();
  for (const auto* list : {&plan.opaque, &plan.transparent})
    for (const DrawItem& item : *list) {
      if (item.shadedInBands) continue;
      PictureRect r;
      if (!ScreenRectOf(ObjectCorners(item), viewProjection, plan, 3, r)) {
        plan.drawnEverywhere = true;
        return;
      }
      if (r.width > 0 && r.height > 0) rects.push_back(r);
    }
  SplitIntoBands(rects, plan.width, plan.height, plan.drawnRects, rest);
}

/// The floor-like receivers (flat, level, about the picture's size) get their shadows and contact
/// shading only where any can fall; elsewhere the shadow filter and the contact loop would work
/// out exactly 1 for every pixel. The place a caster's shadow can fall on a level plane is its
/// box projected along the light onto the plane, grown by the shadow filter's reach; the contact
/// shading of an occluder ends at 1.8 times its radius (see common.glsl).
void PlanShadeBands(const glm::mat4& viewProjection, FramePlan& plan) {
  constexpr std::uint32_t kBanded = kShadowed | kContactShaded;
  const glm::vec3 light = plan.lightDirection;
  // Texel size of the shadow map in world units (its light-space rows scale by 2 / extent).
  const glm::mat4& lvp = plan.lightViewProjection;
  float rowX = glm::length(glm::vec3(lvp[0][0], lvp[1][0], lvp[2][0]));
  float rowY = glm::length(glm::vec3(lvp[0][1], lvp[1][1], lvp[2][1]));
  float texel = 2.0f / (std::max(std::min(rowX, rowY), 1e-6f) * static_cast<float>(plan.shadowMapSize));
  // Four bilinear taps half a softness off the centre; on the plane the light's image stretches
  // by up to 1 / |light.y|. Two texels for rounding.
  float reach = (0.5f * plan.shadowSoftness + 2.0f) * texel / std::max(std::abs(light.y), 1e-3f) + 0.02f;
  bool any = false;
  for (DrawItem& receiver : plan.opaque) {
    if (!(receiver.switches & kBanded) || light.y > -0.05f) continue;
    float y = receiver.boundsMin.y;
    if (receiver.boundsMax.y - y > 1e-3f) continue;
    PictureRect whole;
    if (!ScreenRectOf(BoxCorners(receiver.boundsMin, receiver.boundsMax), viewProjection, plan, 0, whole) ||
        whole.width * whole.height * 4 < plan.width * plan.height)
      continue;
    receiver.shadedInBands = true;
    any = true;
    auto addArea = [&](glm::vec2 lo, glm::vec2 hi) {
      PictureRect r;
      if (ScreenRectOf(BoxCorners({lo.x, y, lo.y}, {hi.x, y, hi.y}), viewProjection, plan, 2, r))
        plan.shadeBands.push_back(r);
      else
        plan.shadeBands.push_back({0, 0, plan.width, plan.height});
    };
    if (receiver.switches & kShadowed)
      for (const DrawItem& caster : plan.shadowCasters) {
        // The shadow test looks from 0.03 above the surface (see ShadowFactor).
        float lookY = y + 0.03f;
        glm::vec2 lo(std::numeric_limits<float>::max());
        glm::vec2 hi(std::numeric_limits<float>::lowest());
        for (const glm::vec3& c : ObjectCorners(caster)) {
          glm::vec3 onPlane = c + light * ((lookY - c.y) / light.y);
          lo = glm::min(lo, glm::vec2(onPlane.x, onPlane.z));
          hi = glm::max(hi, glm::vec2(onPlane.x, onPlane.z));
        }
        addArea(lo - reach, hi + reach);
      }
    if (receiver.switches & kContactShaded)
      for (const Occluder& o : plan.occluders) {
        float r = 1.8f * o.radius + 0.02f;
        addArea(glm::vec2(o.centre.x, o.centre.z) - r, glm::vec2(o.centre.x, o.centre.z) + r);
      }
  }
  if (!any) return;
  // The bands hold the rectangles until they are cut.
  thread_local std::vector<PictureRect> areas;
  areas.swap(plan.shadeBands);
  SplitIntoBands(areas, plan.width, plan.height, plan.shadeBands, plan.plainBands);
}

}  // namespace

std::unique_ptr<RenderBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : _backend(std::move(backend)) {
  TUMBO_ASSERT(_backend != nullptr, "a renderer needs a backend");
}

Renderer::~Renderer() = default;

void Renderer::Render(Scene& scene, int fbWidth, int fbHeight) {
  // The last plan is kept for comparison; swapping reuses both plans' lists without allocating.
  std::swap(_plan, _previous);
  Plan(scene, fbWidth, fbHeight, _plan);
  _plan.sceneUnchanged = _reuseScene && _hasPrevious && SameScene(_plan, _previous);
  _hasPrevious = true;
  _backend->DrawFrame(_plan, _overlay);
}

void Renderer::PrefetchTextures(Scene& scene, int fbWidth, int fbHeight) {
  FramePlan plan;
  Renderer(MakeNullBackend()).Plan(scene, fbWidth, fbHeight, plan);
  for (const auto* items : {&plan.opaque, &plan.transparent})
    for (const DrawItem& item : *items)
      for (const auto& e : item.material->Textures())
        if (e.value) e.value->StartFill();
}

void Renderer::Plan(Scene& scene, int fbWidth, int fbHeight, FramePlan& plan) const {
  TUMBO_ASSERT(fbWidth > 0 && fbHeight > 0, "the frame needs a positive size");
  ClearPlan(plan, fbWidth, fbHeight);
  Camera* camera = Camera::Main(scene);
  plan.hasCamera = camera != nullptr;
  if (!camera) {
    plan.hasLight = false;
    return;
  }
  TakeCamera(*camera, plan);
  RenderScene& rs = RenderScene::Of(scene);
  TakeLight(rs, plan);
  CollectDrawItems(rs, camera->transform().TransformDirection({0, 0, -1}), plan);
  SortForDrawing(plan);
  if (!plan.shadowCasters.empty()) {
    BatchShadowCasters(plan);
    FitShadowMap(*camera, plan);
  }
  ChooseShaderVariants(plan);
  plan.regional = _regional;
  if (_regional) {
    glm::mat4 viewProjection = plan.projection * plan.view;
    PlanOutlines(viewProjection, plan);
    PlanShadeBands(viewProjection, plan);
    PlanDrawnRects(viewProjection, plan);
  }
}

}  // namespace tumbo
