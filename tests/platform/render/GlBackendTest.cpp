#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <sys/stat.h>

#include <glm/gtc/quaternion.hpp>
#include <set>

#include "platform/host/Scene.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureCache.h"
#include "support/SharedGlContext.h"
#include "support/TempDir.h"
#include "platform/render/Renderer.h"

namespace tumbo {
namespace {

/// Mesa's driver keeps some allocations until the process ends and then drops them unreleased;
/// they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\n";
}

/// On the process's one offscreen context; tests skip without EGL.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing::SharedGlContext(why)) GTEST_SKIP() << why;
    // Four samples as on a GPU; the software rasterizer's own default is tested on its own.
    auto backend = MakeGlBackend({.samples = 4});
    ASSERT_TRUE(backend) << backend.Error();
    renderer = std::make_unique<Renderer>(std::move(*backend));
  }

  Camera& AddCamera(glm::vec4 background = {0.5f, 0.5f, 0.5f, 1.0f}) {
    SceneObject& o = scene.CreateObject("Main Camera");
    o.transform().SetPosition({0, 10, 0});
    auto& c = o.AddComponent<Camera>();
    c.LookAt({0, 0, 0}, {1, 0, 0});
    c.backgroundColor = background;
    return c;
  }
  std::vector<std::uint8_t> Shoot(int w, int h) {
    renderer->Render(scene, w, h);
    std::vector<std::uint8_t> px;
    int pw = 0, ph = 0;
    EXPECT_TRUE(renderer->ReadPixels(px, pw, ph));
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, h);
    return px;
  }

  Scene scene;
  std::unique_ptr<Renderer> renderer;
};

std::shared_ptr<Mesh> Box(float half) {
  std::vector<MeshVertex> v;
  std::vector<std::uint32_t> idx;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float sgn : {1.0f, -1.0f}) {
      glm::vec3 n = axes[a] * sgn, u = axes[(a + 1) % 3], w = glm::cross(n, u);
      auto base = static_cast<std::uint32_t>(v.size());
      for (int k = 0; k < 4; ++k) {
        float s = (k & 1) ? 1.0f : -1.0f, t = (k & 2) ? 1.0f : -1.0f;
        v.push_back({(n + u * s + w * t) * half, n, {s * 0.5f + 0.5f, t * 0.5f + 0.5f}, {u, 1.0f}});
      }
      idx.insert(idx.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
    }
  return Mesh::Create("box", v, idx);
}

TEST_F(GlTest, ClearColourIsWrittenInSrgb) {
  AddCamera({0.5f, 0.5f, 0.5f, 1.0f});
  auto px = Shoot(64, 32);
  EXPECT_NEAR(px[0], 128, 2);
  EXPECT_NEAR(px[1], 128, 2);
  EXPECT_EQ(px[3], 255) << "opaque picture";
}

TEST_F(GlTest, EveryBuiltInShaderCompilesAndDraws) {
  LogCapture log;
  AddCamera();
  scene.CreateObject("Sun").AddComponent<DirectionalLight>().SetDirection({-0.4f, -1, 0.3f});
  scene.CreateObject("Floor").AddComponent<MeshRenderer>(Mesh::Plane(40, 40),
                                                         Material::Create(Shader::Find("Tumbo/Floor")), false);
  auto names = Shader::BuiltInNames();
  float x = -3.0f;
  for (const auto& name : names) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition({0.0f, 0.5f, x});
    auto m = Material::Create(Shader::Find(name));
    m->SetColor(Shader::PropertyToID("PrimaryColor"), {0.8f, 0.2f, 0.2f, 0.6f});
    o.AddComponent<MeshRenderer>(Box(0.5f), m, true);
    x += 1.2f;
  }
  auto px = Shoot(200, 200);
  for (const auto& line : log.Lines(LogLevel::Error)) ADD_FAILURE() << line;
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < px.size(); i += 4)
    colours.insert(static_cast<std::uint32_t>(px[i]) << 16 | static_cast<std::uint32_t>(px[i + 1]) << 8 | px[i + 2]);
  EXPECT_GT(colours.size(), 50u) << "a lit scene, not a flat picture";
}

TEST_F(GlTest, PicturesAreHandedOutTopRowFirst) {
  AddCamera({0.0f, 0.0f, 0.0f, 1.0f});
  SceneObject& o = scene.CreateObject("Top");
  // Screen-up is +x: this box shows in the upper part of the picture.
  o.transform().SetPosition({2.5f, 0.0f, 0.0f});
  auto m = Material::Create(Shader::Find("Tumbo/Standard"));
  m->SetColor({1, 1, 1, 1});
  o.AddComponent<MeshRenderer>(Box(1.0f), m, false);
  const int w = 40, h = 80;
  auto px = Shoot(w, h);
  auto rowSum = [&](int y) {
    int sum = 0;
    for (int x = 0; x < w; ++x) sum += px[static_cast<std::size_t>((y * w + x) * 4)];
    return sum;
  };
  int top = 0, bottom = 0;
  for (int y = 0; y < h / 2; ++y) top += rowSum(y);
  for (int y = h / 2; y < h; ++y) bottom += rowSum(y);
  EXPECT_GT(top, 1000);
  EXPECT_EQ(bottom, 0);
}

TEST_F(GlTest, OverlayDrawsOnTheResolvedFrameWithoutSrgbEncoding) {
  AddCamera({0.0f, 0.0f, 0.0f, 1.0f});
  GLint boundDuringOverlay = -1;
  GLboolean srgbDuringOverlay = GL_TRUE;
  renderer->SetOverlayPass([&](int, int) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundDuringOverlay);
    srgbDuringOverlay = glIsEnabled(GL_FRAMEBUFFER_SRGB);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 8);
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  });
  const int w = 32, h = 32;
  auto px = Shoot(w, h);
  EXPECT_NE(boundDuringOverlay, 0);
  EXPECT_EQ(srgbDuringOverlay, GL_FALSE);
  // GL's (0, 0) is the bottom-left pixel: the last row of the picture.
  std::size_t bottomLeft = static_cast<std::size_t>((h - 1) * w) * 4;
  EXPECT_NEAR(px[bottomLeft], 128, 1) << "overlay colours are stored as given";
  EXPECT_EQ(px[0], 0) << "top-left untouched";
}

/// The floor, a light, a die of each built-in shader, and an overlay drawing a square whose place
/// the test moves, like an interface animation over resting dice.
struct OverlaidTable {
  Scene& scene;
  int square = 0;
  std::vector<SceneObject*> dice;

  explicit OverlaidTable(Scene& s) : scene(s) {
    scene.CreateObject("Sun").AddComponent<DirectionalLight>().SetDirection({-0.4f, -1, 0.3f});
    scene.CreateObject("Floor").AddComponent<MeshRenderer>(Mesh::Plane(40, 40),
                                                           Material::Create(Shader::Find("Tumbo/Floor")), false);
    float x = -3.0f;
    for (const auto& name : Shader::BuiltInNames()) {
      SceneObject& o = scene.CreateObject(name);
      o.transform().SetPosition({0.0f, 0.5f, x});
      o.transform().SetRotation(glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 2, 0))));
      auto m = Material::Create(Shader::Find(name));
      m->SetColor(Shader::PropertyToID("PrimaryColor"), {0.8f, 0.2f, 0.2f, 0.6f});
      o.AddComponent<MeshRenderer>(Box(0.5f), m, true);
      dice.push_back(&o);
      x += 1.2f;
    }
  }
  OverlayPass Overlay() {
    return [this](int, int) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(4 + square * 9, 10, 16, 16);
      glClearColor(0.9f, 0.6f, 0.1f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
    };
  }
};

std::vector<std::uint8_t> Pixels(Renderer& r) {
  std::vector<std::uint8_t> px;
  int w = 0, h = 0;
  EXPECT_TRUE(r.ReadPixels(px, w, h));
  return px;
}

TEST_F(GlTest, TheKept3DPictureUnderAMovingOverlayIsExactlyAFullRedraw) {
  OverlaidTable table(scene);
  AddCamera();
  // With multisampling, and without it with the edge pass (the software rasterizer's default).
  for (int samples : {4, 0}) {
    SCOPED_TRACE("samples " + std::to_string(samples));
    table.square = 0;
    table.dice.front()->transform().SetPosition({0.0f, 0.5f, -3.0f});
    auto keeping = MakeGlBackend({.samples = samples});
    auto full = MakeGlBackend({.samples = samples});
    ASSERT_TRUE(keeping && full);
    Renderer kept(std::move(*keeping));
    Renderer redraw(std::move(*full));
    redraw.SetSceneReuse(false);
    kept.SetOverlayPass(table.Overlay());
    redraw.SetOverlayPass(table.Overlay());
    const int w = 160, h = 240;
    kept.Render(scene, w, h);
    for (int step = 1; step <= 4; ++step) {
      table.square = step;
      // The third step changes the scene: the picture is drawn again, and kept from then on.
      if (step == 3) table.dice.front()->transform().SetPosition({0.3f, 0.5f, -3.0f});
      kept.Render(scene, w, h);
      EXPECT_EQ(kept.LastSceneUnchanged(), step != 3) << "step " << step;
      redraw.Render(scene, w, h);
      auto a = Pixels(kept);
      auto b = Pixels(redraw);
      ASSERT_EQ(a.size(), b.size());
      std::size_t differ = 0;
      for (std::size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
      EXPECT_EQ(differ, 0u) << "step " << step << ": bytes that differ from a full redraw";
    }
  }
}

TEST_F(GlTest, ShadingOnlyWhereItCanShowGivesTheWholePictureByteForByte) {
  // The edge pass only around outlines, the floor's shadows and contact shading only where they
  // can fall, the shadow map cleared only where its casters were, the floor kept from frame to
  // frame while no die glows: the same bytes as running all of it over the whole picture, as the
  // dice fly, land and cross each other's shadows, and when the floor's colour changes.
  OverlaidTable table(scene);
  AddCamera();
  SceneObject* glowing = scene.Find("Tumbo/DiceGlow");
  ASSERT_NE(glowing, nullptr);
  auto floor = scene.Find("Floor")->GetComponent<MeshRenderer>()->GetMaterial();
  const glm::vec3 poses[][2] = {
      {{0.0f, 0.5f, -3.0f}, {0.0f, 0.5f, -1.8f}},  // resting side by side
      {{0.6f, 0.5f, -2.6f}, {-0.5f, 0.5f, -1.0f}},  // moved a little: the same light matrix
      {{1.5f, 2.5f, -2.0f}, {0.2f, 0.6f, -1.8f}},  // one high: its shadow falls far off
      {{-2.5f, 4.0f, 1.0f}, {0.4f, 1.2f, -2.5f}},  // higher still, and one over the other's spot
      {{0.3f, 0.5f, 0.6f}, {3.6f, 0.5f, 2.4f}},    // into the others, and to the picture's edge
  };
  const int kPoses = static_cast<int>(std::size(poses));
  struct Target {
    int samples;
    bool smoothEdges;
  };
  for (bool glow : {true, false})
    for (Target t : {Target{0, true}, Target{4, true}, Target{2, true}, Target{0, false}}) {
      SCOPED_TRACE(std::string(glow ? "a die glows" : "no die glows") + ", samples " + std::to_string(t.samples) +
                   (t.smoothEdges ? ", edges smoothed" : ""));
      glowing->SetActive(glow);
      floor->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
      auto regionalBackend = MakeGlBackend({.samples = t.samples, .smoothEdges = t.smoothEdges});
      auto wholeBackend = MakeGlBackend({.samples = t.samples, .smoothEdges = t.smoothEdges});
      ASSERT_TRUE(regionalBackend && wholeBackend);
      Renderer regional(std::move(*regionalBackend));
      Renderer whole(std::move(*wholeBackend));
      whole.SetRegionalShading(false);
      const int w = 160, h = 240;
      int sameLightMatrix = 0;
      glm::mat4 lastLight{0.0f};
      for (int i = 0; i < kPoses; ++i) {
        const auto& pose = poses[i];
        // Half way the floor is tinted: what was kept of it is drawn again.
        if (i == 3) floor->SetColor({0.6f, 0.8f, 1.0f, 1.0f});
        table.dice[0]->transform().SetPosition(pose[0]);
        table.dice[1]->transform().SetPosition(pose[1]);
        regional.Render(scene, w, h);
        whole.Render(scene, w, h);
        const FramePlan& plan = regional.LastPlan();
        sameLightMatrix += plan.lightViewProjection == lastLight;
        lastLight = plan.lightViewProjection;
        EXPECT_FALSE(plan.shadeBands.empty());
        EXPECT_FALSE(plan.plainBands.empty()) << "the dice leave most of the floor without shadows";
        EXPECT_FALSE(plan.outlinesEverywhere);
        auto a = Pixels(regional);
        auto b = Pixels(whole);
        ASSERT_EQ(a.size(), b.size());
        std::size_t differ = 0;
        for (std::size_t k = 0; k < a.size(); ++k) differ += a[k] != b[k];
        EXPECT_EQ(differ, 0u) << "die at " << pose[0].x << ", " << pose[0].y << ", " << pose[0].z;
      }
      EXPECT_GT(sameLightMatrix, 0) << "a frame that clears only part of the shadow map";
      // From the second frame on every frame starts from the kept floor, unless a die lights it.
      EXPECT_EQ(regional.Backend().BackdropFrames(), glow ? 0u : static_cast<std::uint64_t>(kPoses - 1));
      EXPECT_EQ(whole.Backend().BackdropFrames(), 0u);
    }
  glowing->SetActive(true);
}

TEST_F(GlTest, ADieThatStartsOrStopsGlowingRelightsTheKeptFloor) {
  // The floor keeps what only the glow reads while a die glows; a set that stops glowing drops
  // it, one that starts again bakes it again. Each frame is the same as drawing everything anew.
  OverlaidTable table(scene);
  AddCamera();
  SceneObject* glowing = scene.Find("Tumbo/DiceGlow");
  ASSERT_NE(glowing, nullptr);
  auto regionalBackend = MakeGlBackend({.samples = 0});
  ASSERT_TRUE(regionalBackend);
  Renderer regional(std::move(*regionalBackend));
  regional.SetSceneReuse(false);
  std::uint64_t lastBackdrop = 0;
  for (bool glow : {false, true, false, true}) {
    SCOPED_TRACE(glow ? "glowing" : "not glowing");
    glowing->SetActive(glow);
    auto wholeBackend = MakeGlBackend({.samples = 0});
    ASSERT_TRUE(wholeBackend);
    Renderer whole(std::move(*wholeBackend));
    whole.SetRegionalShading(false);
    // Twice: the kept floor serves the frames that follow a redraw.
    regional.Render(scene, 160, 240);
    regional.Render(scene, 160, 240);
    whole.Render(scene, 160, 240);
    auto a = Pixels(regional);
    auto b = Pixels(whole);
    ASSERT_EQ(a.size(), b.size());
    std::size_t differ = 0;
    for (std::size_t k = 0; k < a.size(); ++k) differ += a[k] != b[k];
    EXPECT_EQ(differ, 0u);
    if (glow)
      EXPECT_EQ(regional.Backend().BackdropFrames(), lastBackdrop);
    else
      EXPECT_GT(regional.Backend().BackdropFrames(), lastBackdrop);
    lastBackdrop = regional.Backend().BackdropFrames();
  }
  glowing->SetActive(true);
}

TEST_F(GlTest, NoMultisamplingLeavesHardEdgesAndSamplesOrTheEdgePassSoftenThem) {
  // A white box turned against a black background: its edges cross pixels at an angle.
  AddCamera({0.0f, 0.0f, 0.0f, 1.0f});
  SceneObject& o = scene.CreateObject("Box");
  o.transform().SetRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
  auto m = Material::Create(Shader::Find("Tumbo/Standard"));
  m->SetColor({1, 1, 1, 1});
  o.AddComponent<MeshRenderer>(Box(2.0f), m, false);
  auto greys = [&](int samples, bool smoothEdges = false) {
    auto backend = MakeGlBackend({.samples = samples, .smoothEdges = smoothEdges});
    EXPECT_TRUE(backend) << backend.Error();
    Renderer r(std::move(*backend));
    r.Render(scene, 96, 96);
    auto px = Pixels(r);
    // Pixels neither background nor box: the box is flat-lit, so only blended edges make them.
    std::set<int> values;
    for (std::size_t i = 0; i < px.size(); i += 4) values.insert(px[i]);
    return values.size();
  };
  EXPECT_EQ(greys(0), 2u) << "render.msaa 0: each pixel is the box or the background";
  EXPECT_GT(greys(4), 3u) << "4 samples blend the edges";
  EXPECT_GT(greys(0, true), 3u) << "the edge pass blends them without samples";
}

TEST_F(GlTest, ShaderWarmUpDrawsOnItsOwnAndLeavesTheScenesObjectsAlone) {
  testing::TempDir dir;
  TextureCache::SetDirectory(dir.Path());
  AddCamera();
  scene.CreateObject("Sun").AddComponent<DirectionalLight>().SetDirection({-0.4f, -1, 0.3f});
  TextureDesc desc{.name = "Test/Lazy", .width = 6, .height = 4};
  auto texture = Texture::CreateLazy(desc, [](std::uint8_t* px, int w, int h) {
    for (int i = 0; i < w * h * 4; ++i) px[i] = 200;
  });
  auto floor = Material::Create(Shader::Find("Tumbo/Floor"));
  floor->SetTexture(Shader::PropertyToID("MainTex"), texture);
  auto plane = Mesh::Plane(40, 40);
  scene.CreateObject("Floor").AddComponent<MeshRenderer>(plane, floor, false);
  auto box = Box(0.5f);
  scene.CreateObject("Box").AddComponent<MeshRenderer>(box, Material::Create(Shader::Find("Tumbo/Standard")), true);
  FramePlan plan;
  Renderer(MakeNullBackend()).Plan(scene, 64, 64, plan);
  LogCapture log;
  for (WarmUpPasses passes : {WarmUpPasses::Early, WarmUpPasses::Late}) {
    auto warmUp = ShaderWarmUp::Start(plan, {.samples = 4}, passes);
    ASSERT_NE(warmUp, nullptr) << "no marker yet: the cache counts as cold";
  }  // each waits for its threads
  for (const auto& line : log.Lines(LogLevel::Error)) ADD_FAILURE() << line;
  EXPECT_FALSE(texture->HasPixels()) << "stood in for, never made";
  EXPECT_EQ(texture->backendOwner, 0u);
  EXPECT_EQ(plane->backendOwner, 0u);
  EXPECT_EQ(box->backendOwner, 0u);
  // The frame itself draws as ever, and once it did, later starts skip the warm-up.
  auto px = Shoot(64, 64);
  EXPECT_EQ(px[3], 255);
  ShaderWarmUp::MarkWarm();
  EXPECT_EQ(ShaderWarmUp::Start(plan, {.samples = 4}, WarmUpPasses::Early), nullptr);
  EXPECT_EQ(ShaderWarmUp::Start(plan, {.samples = 4}, WarmUpPasses::Late), nullptr);
  TextureCache::SetDirectory({});
}

// The pips mask is kept on the GPU as red and green only: what the shaders read is unchanged.
TEST_F(GlTest, ATextureKeptAsRedAndGreenDrawsAsItsFourChannels) {
  AddCamera();
  scene.CreateObject("Sun").AddComponent<DirectionalLight>().SetDirection({-0.4f, -1, 0.3f});
  auto material = Material::Create(Shader::Find("Tumbo/DiceRegular"));
  SceneObject& die = scene.CreateObject("Die");
  die.transform().SetRotation(glm::angleAxis(0.5f, glm::normalize(glm::vec3(1, 0, 1))));
  die.AddComponent<MeshRenderer>(Box(2.0f), material, true);
  auto mask = [](std::uint8_t* px, int w, int h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* o = px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        o[0] = static_cast<std::uint8_t>(x * 37 + y * 11);
        o[1] = static_cast<std::uint8_t>(x * 5 + y * 67);
        o[2] = 0;
        o[3] = 255;
      }
  };
  std::vector<std::uint8_t> pictures[2];
  for (bool redGreenOnly : {false, true}) {
    TextureDesc desc{.name = "Test/Mask", .width = 48, .height = 32, .encoding = TextureEncoding::Linear,
                     .redGreenOnly = redGreenOnly};
    material->SetTexture(Shader::PropertyToID("Albedo"), Texture::CreateLazy(desc, mask));
    pictures[redGreenOnly] = Shoot(120, 120);
  }
  TextureDesc plain{.name = "Test/Plain", .width = 48, .height = 32, .encoding = TextureEncoding::Linear};
  material->SetTexture(Shader::PropertyToID("Albedo"), Texture::CreateLazy(plain, [](std::uint8_t* px, int w, int h) {
    for (int i = 0; i < w * h; ++i) px[4 * i + 3] = 255;
  }));
  EXPECT_FALSE(Shoot(120, 120) == pictures[0]) << "the mask shows on the die";
  EXPECT_TRUE(pictures[0] == pictures[1]) << "two channels draw exactly as four";
}

// A start with kept program binaries draws the same as one that compiled, writes nothing, and a
// damaged or foreign file is compiled again and replaced.
TEST_F(GlTest, ProgramsComeFromTheirKeptBinariesAndABadOneIsCompiledAgain) {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats <= 0) GTEST_SKIP() << "the driver offers no program binaries";
  testing::TempDir dir;
  TextureCache::SetDirectory(dir.Path());
  AddCamera();
  scene.CreateObject("Sun").AddComponent<DirectionalLight>().SetDirection({-0.4f, -1, 0.3f});
  scene.CreateObject("Floor").AddComponent<MeshRenderer>(Mesh::Plane(40, 40),
                                                         Material::Create(Shader::Find("Tumbo/Floor")), false);
  scene.CreateObject("Die").AddComponent<MeshRenderer>(Box(1.0f), Material::Create(Shader::Find("Tumbo/DiceRegular")),
                                                       true);
  LogCapture log;
  auto shoot = [&] {
    auto backend = MakeGlBackend({.samples = 0});
    EXPECT_TRUE(backend) << backend.Error();
    Renderer r(std::move(*backend));
    r.Render(scene, 64, 64);
    return Pixels(r);
  };
  // Each kept file by its inode: a file written again (through a rename) has a new one.
  auto kept = [&] {
    std::map<std::string, ino_t> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      if (e.path().extension() == ".prog") {
        struct stat st {};
        EXPECT_EQ(::stat(e.path().c_str(), &st), 0);
        files[e.path().filename().string()] = st.st_ino;
      }
    return files;
  };
  const auto compiled = shoot();
  const auto files = kept();
  ASSERT_GE(files.size(), 4u) << "the shadow, edge, floor and dice programs at least";
  EXPECT_TRUE(shoot() == compiled) << "drawn from the kept binaries";
  EXPECT_EQ(kept(), files) << "loaded, so not written again";

  // One cut short, one with its payload garbled, one holding another program's binary.
  auto it = files.begin();
  const std::filesystem::path cut = dir.Path() / it->first, garbled = dir.Path() / (++it)->first,
                              foreign = dir.Path() / (++it)->first, other = dir.Path() / (++it)->first;
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
  {
    std::fstream f(garbled, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(garbled) / 2));
    f.write("garbage!", 8);
  }
  std::filesystem::copy_file(other, foreign, std::filesystem::copy_options::overwrite_existing);
  EXPECT_TRUE(shoot() == compiled) << "compiled again where the file was bad";
  const auto replaced = kept();
  for (const auto& bad : {cut, garbled, foreign})
    EXPECT_NE(replaced.at(bad.filename().string()), files.at(bad.filename().string())) << bad << " written again";
  EXPECT_TRUE(shoot() == compiled);
  EXPECT_EQ(kept(), replaced) << "the replaced files load";
  for (const auto& line : log.Lines(LogLevel::Error)) ADD_FAILURE() << line;
  TextureCache::SetDirectory({});
}

}  // namespace
}  // namespace tumbo
