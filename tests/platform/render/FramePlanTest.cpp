/*
 * Checks the plan of a frame rather than its pixels. A Table holds a scene with a camera, a light
 * and a floor; a test adds or alters dice, and Frame renders through a null backend and hands back
 * the renderer's last plan of draw lists, shadow batches, glow lights, occluders and screen
 * regions. A change has to be made before the Frame call that should show it, and counts of opaque
 * items include the floor. The band splitter is tested apart, on plain rectangles without a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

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
  // Static, so dice from all tests share one mesh object; the shadow batch counts rely on that.
  static auto mesh = [] {
    std::vector<MeshVertex> v(8);
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: i = 5 gives (0.5, -0.5, 0.5). Together the
    // eight corners span a unit cube about the origin.
    for (int i = 0; i < 8; ++i) v[static_cast<std::size_t>(i)].position = {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
    // Only two triangles, the face at z = -0.5; the other corners still count for the extent of
    // the vertices.
    return Mesh::Create("cube", v, {0, 1, 2, 1, 3, 2});
  }();
  return mesh;
}

/// A table seen from above: camera, light, floor and whatever the test adds.
struct Table {
  // Declared before the renderer, so it is destroyed after it.
  Scene scene;
  Renderer renderer{MakeNullBackend()};
  std::shared_ptr<Material> opaque = Material::Create(Shader::Find("Tumbo/DiceRegular"), "opaque");
  std::shared_ptr<Material> glass = Material::Create(Shader::Find("Tumbo/DiceGlass"), "glass");
  std::shared_ptr<Material> disabled = Material::Create(Shader::Find("Tumbo/DiceDisabled"), "disabled");

  Table() {
    SceneObject& cam = scene.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 17, 0});
    // The view runs straight down the y axis, so y cannot serve as the up direction; +x is up on
    // screen instead.
    cam.AddComponent<Camera>().LookAt({0, 0, 0}, {1, 0, 0});
    scene.CreateObject("Sun").AddComponent<DirectionalLight>().SetDirection({-0.4f, -1, 0.3f});
    // Casts no shadow, so a table without dice has no shadow casters, but it is one opaque item in
    // each plan.
    auto& floor = scene.CreateObject("Floor").AddComponent<MeshRenderer>(
        Mesh::Plane(40, 40), Material::Create(Shader::Find("Tumbo/Floor"), "WoodHard"), false);
    (void)floor;
  }
  // The returned component belongs to the scene, so the reference ends when its object is
  // destroyed. A null material is accepted here, to test incomplete renderers.
  MeshRenderer& Die(const std::string& name, glm::vec3 at, std::shared_ptr<Material> m, bool shadow = true) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    return o.AddComponent<MeshRenderer>(Cube(), std::move(m), shadow);
  }
  // Returns a reference, not a copy: read what you need from it before calling Frame again, since
  // the next render makes a new last plan.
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
  // The four opaque dice and the glass one: a transparent die still casts a shadow.
  EXPECT_EQ(plan.shadowCasters.size(), 5u) << "the floor and the disabled die cast none";
  ASSERT_EQ(plan.shadowBatches.size(), 1u) << "dice sharing a mesh are one instanced shadow draw";
  EXPECT_EQ(plan.shadowBatches[0].count, 5);
  // One shadow batch, five opaque and two transparent draws: 1 + 5 + 2 = 8. The looser limit of 12
  // below is the budget in the test's name.
  EXPECT_EQ(t.renderer.DrawCalls(), 8);
  EXPECT_LE(t.renderer.DrawCalls(), 12);
}

TEST(FramePlan, TransparentObjectsAreDrawnFarthestFirst) {
  Table t;
  // The camera looks down from y = 17: lower objects are farther.
  t.Die("Near", {0, 3.0f, 0}, t.glass);
  // Created after the near die and before the middle one, so creation order is not already the
  // expected order.
  t.Die("Far", {1, 0.5f, 0}, t.glass);
  t.Die("Middle", {-1, 1.5f, 0}, t.disabled);
  const FramePlan& plan = t.Frame();
  ASSERT_EQ(plan.transparent.size(), 3u);
  for (std::size_t i = 1; i < plan.transparent.size(); ++i)
    EXPECT_GE(plan.transparent[i - 1].viewDepth, plan.transparent[i].viewDepth) << "item " << i;
  // Looking straight down, depth is the height difference alone: 17 - 0.5 = 16.5, whatever the
  // die's x. The other two lie at 15.5 and 14.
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
  // The floor, the shown die and the die made active again; the one without a material stays out.
  EXPECT_EQ(t.Frame().opaque.size(), 3u);
}

TEST(FramePlan, ShadowSwitchAndMaterialChangeShowOnTheNextFrame) {
  Table t;
  MeshRenderer& die = t.Die("Die", {0, 0.5f, 0}, t.opaque);
  EXPECT_EQ(t.Frame().shadowCasters.size(), 1u);
  die.SetShadowCasting(false);
  // The disabled material belongs to the transparent list, so the die must also change lists, not
  // just materials.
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
  // Created between the two cubes, so batching has to group by mesh and not merely join
  // neighbours. The cubes make a batch of two and the plane one of one; their order is left open.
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
  // The sRGB curve gives ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214. Red stays at 1 because the
  // curve maps 1 to itself.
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
  // The range admits the cube's half edge of 0.5 but not its centre-to-corner distance of about
  // 0.87.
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
  // Destroy is followed by this call before the next frame; the die reference must not be used
  // from here on.
  t.scene.ProcessDestroyed();
  EXPECT_EQ(t.Frame().opaque.size(), 1u);
}

}  // namespace
}  // namespace tumbo

namespace tumbo {
namespace {

// Finds the first draw using this very material object, opaque list first, so a test needs a
// separate material for each object it asks about. Without a match it records a failure and
// returns an empty item, which lets the caller's expression finish. The result points into the
// plan and lasts no longer than it.
const DrawItem& ItemOf(const FramePlan& plan, const Material* m) {
  for (const auto* list : {&plan.opaque, &plan.transparent})
    for (const DrawItem& item : *list)
      if (item.material == m) return item;
  static DrawItem none;
  ADD_FAILURE() << "no draw with that material";
  return none;
}

TEST(FramePlan, ShaderVariantsHoldOnlyWhatTheFrameShows) {
  Table t;
  const Material* floor = t.scene.Find("Floor")->GetComponent<MeshRenderer>()->material.get();
  {
    const FramePlan& plan = t.Frame();
    EXPECT_EQ(ItemOf(plan, floor).switches, kBakedLight) << "no casters: no shadows, no contact shading, nothing glows";
    EXPECT_EQ(plan.glowSlots, 0);
  }
  t.Die("Die", {0, 0.5f, 0}, t.opaque);
  auto lacquered = Material::Create(Shader::Find("Tumbo/DiceRegular"), "lacquered");
  // The only setting that differs from the plain die, so it alone accounts for the extra switch
  // expected below.
  lacquered->SetFloat(Shader::PropertyToID("Smoothness"), 1.5f);
  t.Die("Lacquered", {2, 0.5f, 0}, lacquered);
  t.Die("Out", {-2, 0.5f, 0}, t.disabled, false);
  {
    const FramePlan& plan = t.Frame();
    EXPECT_EQ(ItemOf(plan, floor).switches, kBakedLight | kShadowed | kContactShaded);
    // Slots grow in steps: two casting dice need 2, and the third added later needs 4. The
    // disabled die casts no shadow and is not counted.
    EXPECT_EQ(plan.contactSlots, 2) << "two resting dice, rounded up to a step";
    EXPECT_EQ(ItemOf(plan, t.opaque.get()).switches, kShadowed);
    EXPECT_EQ(ItemOf(plan, lacquered.get()).switches, kShadowed | kLacquered);
    EXPECT_EQ(ItemOf(plan, t.disabled.get()).switches, 0u) << "a die out of play takes no shadows";
  }
  auto glow = Material::Create(Shader::Find("Tumbo/DiceGlow"), "glow");
  t.Die("Glow", {0, 0.5f, 2}, glow);
  {
    const FramePlan& plan = t.Frame();
    EXPECT_EQ(plan.glowSlots, 1);
    EXPECT_EQ(plan.contactSlots, 4) << "three resting dice, rounded up";
    EXPECT_EQ(ItemOf(plan, floor).switches, kBakedLight | kShadowed | kContactShaded | kGlowLit);
    EXPECT_EQ(ItemOf(plan, t.disabled.get()).switches, kGlowLit) << "lit by the glowing die";
  }
  t.scene.Find("Sun")->GetComponent<DirectionalLight>()->shadowStrength = 0.0f;
  // Masked to the one bit under test, because the glowing die still on the table may set others.
  EXPECT_EQ(ItemOf(t.Frame(), t.opaque.get()).switches & kShadowed, 0u) << "shadow strength 0: no shadow lookups";
}

// The steps form one running sequence: each frame is compared with the one before it, and changes
// such as the hidden die stay in force. Reordering or removing a step can therefore alter what
// later ones expect. Setting a colour to its present value counts as a change, and so does
// returning from 500 to 540 pixels wide.
TEST(FramePlan, AFrameIsUnchangedUntilSomethingIn3DChanges) {
  Table t;
  MeshRenderer& die = t.Die("Die", {0, 0.5f, 0}, t.opaque);
  auto* camera = Camera::Main(t.scene);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool unchanged;
    int width = 540;
  } steps[] = {
      {"the first frame", [] {}, false},
      {"nothing", [] {}, true},
      {"a die moved", [&] { die.transform().SetPosition({0.1f, 0.5f, 0}); }, false},
      {"nothing again", [] {}, true},
      {"a floor tint", [&] { t.scene.Find("Floor")->GetComponent<MeshRenderer>()->material->SetColor({1, 0.5f, 0.5f, 1}); }, false},
      {"a die's colour set to what it was", [&] { t.opaque->SetColor(t.opaque->color()); }, false},
      {"a die hidden", [&] { die.Object().SetActive(false); }, false},
      {"the camera moved", [&] { camera->transform().SetPosition({0, 16, 0}); }, false},
      {"a narrower frame", [] {}, false, 500},
      {"the usual frame again", [] {}, false},
      {"the light", [&] { t.scene.Find("Sun")->GetComponent<DirectionalLight>()->intensity = 0.5f; }, false},
      {"nothing at last", [] {}, true},
  };
  for (const Step& s : steps) {
    s.change();
    t.Frame(s.width, 960);
    EXPECT_EQ(t.renderer.LastSceneUnchanged(), s.unchanged) << s.what;
  }
  t.renderer.SetSceneReuse(false);
  t.Frame();
  // Nothing changed since the last step, so only the switch can explain the false result.
  EXPECT_FALSE(t.renderer.LastSceneUnchanged()) << "reuse switched off";
}

TEST(FramePlan, OutlinesAndTheFloorsShadowsArePlannedWhereTheDiceAre) {
  // Sums the rectangles one by one, so overlapping ones count twice.
  auto area = [](const std::vector<PictureRect>& rects) {
    int a = 0;
    for (const PictureRect& r : rects) a += r.width * r.height;
    return a;
  };
  Table t;
  t.Die("A", {1, 0.5f, 2}, t.opaque);
  t.Die("B", {-2, 2.5f, -1}, t.opaque);
  const FramePlan& plan = t.Frame();
  const int picture = 540 * 960;
  EXPECT_FALSE(plan.outlinesEverywhere) << "the floor is flat and fills the picture: it has no outline in it";
  EXPECT_GT(area(plan.outlineRects), 2 * 60 * 60);
  EXPECT_LT(area(plan.outlineRects), picture / 10);
  ASSERT_FALSE(plan.opaque.empty());
  EXPECT_TRUE(plan.opaque.back().shadedInBands) << "the floor, drawn last";
  EXPECT_FALSE(plan.opaque.front().shadedInBands) << "a die is shaded whole";
  // The two band lists share out the picture, so their areas add up to 540 * 960 = 518400 pixels.
  EXPECT_EQ(area(plan.shadeBands) + area(plan.plainBands), picture);
  EXPECT_LT(area(plan.shadeBands), picture / 4);

  // A large object that is not flat may have outlines anywhere; without regional shading
  // everything runs over the whole picture.
  SceneObject& block = t.scene.CreateObject("Block");
  block.transform().SetLocalScale({30, 1, 30});
  block.AddComponent<MeshRenderer>(Cube(), t.opaque, false);
  EXPECT_TRUE(t.Frame().outlinesEverywhere);
  // Hidden again, so that the outlines everywhere expected next come from switching regional
  // shading off and not from the block.
  block.SetActive(false);
  t.renderer.SetRegionalShading(false);
  const FramePlan& whole = t.Frame();
  EXPECT_TRUE(whole.outlinesEverywhere);
  EXPECT_TRUE(whole.shadeBands.empty());
  for (const DrawItem& item : whole.opaque) EXPECT_FALSE(item.shadedInBands);
}

TEST(FramePlan, BandsCoverThePictureExactlyOnce) {
  struct Case {
    const char* name;
    std::vector<PictureRect> rects;
    int covered;  // pixels inside any rectangle, clipped to the 20 x 10 picture
  };
  // Covered counts the union after clipping. The overlapping pair gives 36 + 36 - 4 = 68, and the
  // pair past the edges keeps 5 * 5 + 2 * 2 = 29.
  const std::vector<Case> cases = {
      {"none", {}, 0},
      {"one inside", {{2, 3, 4, 5}}, 20},
      {"overlapping", {{0, 0, 6, 6}, {4, 4, 6, 6}}, 68},
      {"one inside another", {{1, 1, 10, 8}, {3, 3, 2, 2}}, 80},
      {"past the edges", {{-5, -5, 10, 10}, {18, 8, 10, 10}}, 29},
      {"side by side, touching", {{0, 0, 5, 10}, {5, 0, 5, 10}}, 100},
      {"empty and outside", {{3, 3, 0, 4}, {30, 2, 5, 5}}, 0},
  };
  const int w = 20, h = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PictureRect> inside, outside;
    SplitIntoBands(c.rects, w, h, inside, outside);
    std::vector<int> hits(static_cast<std::size_t>(w * h), 0);
    int insideArea = 0;
    for (const auto* list : {&inside, &outside})
      for (const PictureRect& r : *list) {
        // Also guards the index into hits below: a rectangle outside the picture ends the test
        // before it can write out of range.
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= w && r.y + r.height <= h);
        for (int y = r.y; y < r.y + r.height; ++y)
          for (int x = r.x; x < r.x + r.width; ++x) ++hits[static_cast<std::size_t>(y * w + x)];
        if (list == &inside) insideArea += r.width * r.height;
      }
    // Counts pixels hit exactly once, so a gap and an overlap cannot cancel out as they could in a
    // sum of areas. It also makes the inside area below a true pixel count.
    EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), w * h) << "every pixel once";
    EXPECT_EQ(insideArea, c.covered);
  }
}

}  // namespace
}  // namespace tumbo
