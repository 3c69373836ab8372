#include "platform/render/Renderer.h"

#include <algorithm>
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
    glm::vec3 lo;
    glm::vec3 hi;
    WorldBounds(*item.mesh, item.model, lo, hi);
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
    glm::vec3 a;
    glm::vec3 b;
    WorldBounds(*c.mesh, c.model, a, b);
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
}

}  // namespace tumbo
