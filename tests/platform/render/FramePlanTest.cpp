#include <gtest/gtest.h>

#include "platform/host/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace tumbo {
namespace {

std::shared_ptr<Mesh> Cube() {
  static auto mesh = [] {
    std::vector<MeshVertex> v(8);
    for (int i = 0; i < 8; ++i) v[static_cast<std::size_t>(i)].position = {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
    return Mesh::Create("cube", v, {0, 1, 2, 1, 3, 2});
  }();
  return mesh;
}

/// A table seen from above: camera, light, floor and whatever the test adds.
struct Table {
  Scene scene;
  Renderer renderer{MakeNullBackend()};
  std::shared_ptr<Material> opaque = Material::Create(Shader::Find("Tumbo/DiceRegular"), "opaque");
  std::shared_ptr<Material> glass = Material::Create(Shader::Find("Tumbo/DiceGlass"), "glass");
  std::shared_ptr<Material> disabled = Material::Create(Shader::Find("Tumbo/DiceDisabled"), "disabled");

  Table() {
    SceneObject& cam = scene.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 17, 0});
    cam.AddComponent<Camera>().LookAt({0, 0, 0}, {1, 0, 0});
    scene.CreateObject("Sun").AddComponent<DirectionalLight>().SetDirection({-0.4f, -1, 0.3f});
    auto& floor = scene.CreateObject("Floor").AddComponent<MeshRenderer>(
        Mesh::Plane(40, 40), Material::Create(Shader::Find("Tumbo/Floor"), "WoodHard"), false);
    (void)floor;
  }
  MeshRenderer& Die(const std::string& name, glm::vec3 at, std::shared_ptr<Material> m, bool shadow = true) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    return o.AddComponent<MeshRenderer>(Cube(), std::move(m), shadow);
  }
  const FramePlan& Frame(int w = 540, int h = 960) {
    renderer.Render(scene, w, h);
    return renderer.LastPlan();
  }
};

TEST(FramePlan, SixDiceWithShadowsFitInTwelveDrawCalls) {
  Table t;
  for (int i = 0; i < 4; ++i) t.Die("Die" + std::to_string(i), {static_cast<float>(i) - 2.0f, 0.5f, 0}, t.opaque);
  t.Die("Glass", {0, 0.5f, 2}, t.glass);
  t.Die("Disabled", {0, 0.5f, -2}, t.disabled, false);
  const FramePlan& plan = t.Frame();
  EXPECT_EQ(plan.opaque.size(), 5u) << "four dice and the floor";
  EXPECT_EQ(plan.transparent.size(), 2u);
  EXPECT_EQ(plan.shadowCasters.size(), 5u) << "the floor and the disabled die cast none";
  ASSERT_EQ(plan.shadowBatches.size(), 1u) << "dice sharing a mesh are one instanced shadow draw";
  EXPECT_EQ(plan.shadowBatches[0].count, 5);
  EXPECT_EQ(t.renderer.DrawCalls(), 8);
  EXPECT_LE(t.renderer.DrawCalls(), 12);
}

TEST(FramePlan, TransparentObjectsAreDrawnFarthestFirst) {
  Table t;
  // The camera looks down from y = 17: lower objects are farther.
  t.Die("Near", {0, 3.0f, 0}, t.glass);
  t.Die("Far", {1, 0.5f, 0}, t.glass);
  t.Die("Middle", {-1, 1.5f, 0}, t.disabled);
  const FramePlan& plan = t.Frame();
  ASSERT_EQ(plan.transparent.size(), 3u);
  for (std::size_t i = 1; i < plan.transparent.size(); ++i)
    EXPECT_GE(plan.transparent[i - 1].viewDepth, plan.transparent[i].viewDepth) << "item " << i;
  EXPECT_NEAR(plan.transparent.front().viewDepth, 16.5f, 1e-3f);
}

TEST(FramePlan, InactiveAndIncompleteRenderersAreSkipped) {
  Table t;
  MeshRenderer& hidden = t.Die("Hidden", {0, 0.5f, 0}, t.opaque);
  hidden.Object().SetActive(false);
  t.Die("NoMaterial", {0, 0.5f, 0}, nullptr);
  t.Die("Shown", {1, 0.5f, 0}, t.opaque);
  const FramePlan& plan = t.Frame();
  EXPECT_EQ(plan.opaque.size(), 2u) << "floor and the shown die";
  hidden.Object().SetActive(true);
  EXPECT_EQ(t.Frame().opaque.size(), 3u);
}

TEST(FramePlan, ShadowSwitchAndMaterialChangeShowOnTheNextFrame) {
  Table t;
  MeshRenderer& die = t.Die("Die", {0, 0.5f, 0}, t.opaque);
  EXPECT_EQ(t.Frame().shadowCasters.size(), 1u);
  die.SetShadowCasting(false);
  die.SetMaterial(t.disabled);
  const FramePlan& plan = t.Frame();
  EXPECT_TRUE(plan.shadowCasters.empty());
  EXPECT_TRUE(plan.shadowBatches.empty());
  ASSERT_EQ(plan.transparent.size(), 1u);
  EXPECT_EQ(plan.transparent[0].material, t.disabled.get());
}

TEST(FramePlan, ShadowBatchesSplitByMesh) {
  Table t;
  t.Die("A", {0, 0.5f, 0}, t.opaque);
  SceneObject& o = t.scene.CreateObject("Other");
  o.AddComponent<MeshRenderer>(Mesh::Plane(1, 1), t.opaque, true);
  t.Die("B", {1, 0.5f, 0}, t.opaque);
  const FramePlan& plan = t.Frame();
  ASSERT_EQ(plan.shadowBatches.size(), 2u);
  EXPECT_EQ(plan.shadowBatches[0].count + plan.shadowBatches[1].count, 3);
}

TEST(FramePlan, GlowingDiceBecomeColouredLights) {
  Table t;
  auto glow = Material::Create(Shader::Find("Tumbo/DiceGlow"));
  glow->SetColor(Shader::PropertyToID("PrimaryColor"), {1.0f, 0.5f, 0.0f, 1.0f});
  t.Die("Glow", {2, 0.5f, 1}, glow);
  const FramePlan& plan = t.Frame();
  ASSERT_EQ(plan.glowLights.size(), 1u);
  EXPECT_NEAR(plan.glowLights[0].position.x, 2.0f, 1e-5f);
  EXPECT_NEAR(plan.glowLights[0].color.r, 1.0f, 1e-5f);
  EXPECT_NEAR(plan.glowLights[0].color.g, 0.214f, 1e-3f) << "sRGB 0.5 in linear light";
  EXPECT_EQ(t.renderer.DrawCalls(), 1 + 2 + 1) << "shadow, floor and die, and the halos in one draw";
}

TEST(FramePlan, SmallShadowCastersShadeTheFloorUnderThem) {
  Table t;
  t.Die("A", {1, 0.5f, 2}, t.opaque);
  t.Die("Off", {0, 0.5f, 0}, t.disabled, false);
  const FramePlan& plan = t.Frame();
  ASSERT_EQ(plan.occluders.size(), 1u) << "the floor and a die without a shadow are no occluders";
  EXPECT_NEAR(plan.occluders[0].centre.x, 1.0f, 1e-5f);
  EXPECT_NEAR(plan.occluders[0].centre.z, 2.0f, 1e-5f);
  EXPECT_GT(plan.occluders[0].radius, 0.2f);
  EXPECT_LT(plan.occluders[0].radius, 0.6f);
}

TEST(FramePlan, WithoutCameraNothingIsDrawnButTheOverlayRuns) {
  Scene scene;
  Renderer r(MakeNullBackend());
  int calls = 0, w = 0, h = 0;
  r.SetOverlayPass([&](int fw, int fh) {
    ++calls;
    w = fw;
    h = fh;
  });
  r.Render(scene, 320, 200);
  EXPECT_FALSE(r.LastPlan().hasCamera);
  EXPECT_EQ(r.DrawCalls(), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
}

TEST(FramePlan, CameraLearnsTheFrameSize) {
  Table t;
  t.Frame(1080, 1920);
  EXPECT_EQ(Camera::Main(t.scene)->PixelWidth(), 1080);
  EXPECT_EQ(Camera::Main(t.scene)->PixelHeight(), 1920);
}

TEST(FramePlan, DestroyedRenderersLeaveTheList) {
  Table t;
  MeshRenderer& die = t.Die("Die", {0, 0.5f, 0}, t.opaque);
  EXPECT_EQ(t.Frame().opaque.size(), 2u);
  t.scene.Destroy(die.Object());
  t.scene.ProcessDestroyed();
  EXPECT_EQ(t.Frame().opaque.size(), 1u);
}

}  // namespace
}  // namespace tumbo
