/*
 * Holds the several forms of a die's look to one another: the face table in the shader source, the
 * pip coverage function, the generated atlas textures and the render mesh. DieFaces and
 * DieAtlasCell are the common reference, so a change to a face's axes or cell has to reach the
 * shader, the textures and the mesh together. The last test works on the process-wide Resources
 * cache, which it clears before and after itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include <glm/geometric.hpp>

#include "engine/DieGeometry.h"
#include "look/DieLook.h"
#include "platform/render/Mesh.h"
#include "platform/render/Resources.h"
#include "platform/render/Texture.h"

namespace tumbo {
namespace {

// sscanf skips white space before each number, so the shader may pad its components freely.
glm::vec3 ParseVec(const std::string& text) {
  glm::vec3 v;
  std::sscanf(text.c_str(), "%f, %f, %f", &v.x, &v.y, &v.z);
  return v;
}

TEST(DieLook, GlassShaderFaceTableMatchesTheDieGeometry) {
  std::ifstream in(std::string(TUMBO_SOURCE_DIR) + "/assets/shaders/dice_common.glsl");
  ASSERT_TRUE(in) << "dice_common.glsl not found";
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // Group 1 is the face value, groups 2 and 3 the components of u and v. Only the gap before v may
  // be several spaces wide; other changes to the spacing stop an entry from matching.
  static const std::regex entry(R"(value = (\d); u = vec3\(([^)]*)\); +v = vec3\(([^)]*)\);)");
  int found = 0;
  for (std::sregex_iterator it(s.begin(), s.end(), entry), end; it != end; ++it) {
    int value = std::stoi((*it)[1]);
    // The range is asserted before the value indexes the six faces.
    ASSERT_GE(value, 1);
    ASSERT_LE(value, 6);
    const DieFace& f = DieFaces()[static_cast<std::size_t>(value - 1)];
    EXPECT_EQ(ParseVec((*it)[2]), f.uAxis) << "u axis of face " << value;
    EXPECT_EQ(ParseVec((*it)[3]), f.vAxis) << "v axis of face " << value;
    ++found;
  }
  // Without the count, a reworded table that matches nowhere would pass with nothing compared.
  EXPECT_EQ(found, 6);
}

TEST(DieLook, EachFaceShowsItsNumberOfPips) {
  // The nine places a pip can take on a face, and which of them each value uses.
  const glm::vec2 spots[9] = {{-0.25f, 0.25f}, {0, 0.25f}, {0.25f, 0.25f}, {-0.25f, 0}, {0, 0},
                              {0.25f, 0},      {-0.25f, -0.25f}, {0, -0.25f}, {0.25f, -0.25f}};
  for (int value = 1; value <= 6; ++value) {
    int pips = 0;
    for (glm::vec2 p : spots) pips += PipCoverage(value, p.x, p.y, 0.002f) > 0.99f ? 1 : 0;
    EXPECT_EQ(pips, value) << "face " << value;
    // Between the spots the face is plain.
    EXPECT_LT(PipCoverage(value, 0.125f, 0.125f, 0.002f), 0.01f) << "face " << value;
    // Face coordinates run from -0.5 to 0.5, so 0.45 lies close to the edge.
    EXPECT_LT(PipCoverage(value, 0.45f, 0.0f, 0.002f), 0.01f) << "rounded border of face " << value;
  }
}

TEST(DieLook, PipTexturesLieInTheAtlasCells) {
  const int cell = 32;
  auto albedo = MakePipsTexture(cell);
  auto normal = MakePipsNormalTexture(cell);
  ASSERT_EQ(albedo->Width(), 3 * cell);
  ASSERT_EQ(albedo->Height(), 2 * cell);
  for (int value = 1; value <= 6; ++value) {
    glm::vec4 c = DieAtlasCell(value);
    // A cell is (u min, v min, u max, v max). One that spans u from 0 to 1/3 of the 96 texel width
    // has its centre at texel 16.
    int cx = static_cast<int>((c.x + c.z) * 0.5f * static_cast<float>(albedo->Width()));
    int cy = static_cast<int>((c.y + c.w) * 0.5f * static_cast<float>(albedo->Height()));
    std::uint32_t centre = albedo->TexelAt(cx, cy);
    // Only odd values have a pip in the middle, so the centre texel tells odd faces from even
    // ones.
    bool odd = value % 2 == 1;
    EXPECT_EQ((centre & 0xff) > 200, odd) << "centre pip of face " << value;
    if (odd) {
      EXPECT_LT((centre >> 8) & 0xff, 200u) << "the dimple is shaded";
      // 32 / 14 is 2, so this reads two texels right of the centre. Red below 128 is a normal
      // leaning towards -u, back to the middle of the pip.
      std::uint32_t n = normal->TexelAt(cx + cell / 14, cy);
      EXPECT_LT(n & 0xff, 120u) << "the dimple's wall faces its centre (face " << value << ")";
    }
    std::uint32_t flat = normal->TexelAt(static_cast<int>(c.x * static_cast<float>(albedo->Width())) + 2, cy);
    EXPECT_NEAR(static_cast<int>(flat & 0xff), 128, 2) << "flat body";
    EXPECT_NEAR(static_cast<int>((flat >> 16) & 0xff), 255, 2) << "flat body";
  }
}

TEST(DieLook, RenderMeshUsesEachFacesCellAndATangentAlongU) {
  auto mesh = DieRenderMesh();
  ASSERT_FALSE(mesh->Vertices().empty());
  EXPECT_EQ(mesh, DieRenderMesh()) << "one mesh shared by all dice";
  int checked = 0;
  for (const MeshVertex& v : mesh->Vertices()) {
    EXPECT_NEAR(glm::dot(glm::vec3(v.tangent), v.normal), 0.0f, 1e-4f);
    // On the flat part of a face the normal is the face's: its cell must hold the uv.
    for (const DieFace& f : DieFaces()) {
      // Vertices on the rounded edges have normals between faces and are left out here.
      if (glm::dot(v.normal, f.normal) < 0.9999f) continue;
      glm::vec4 cell = DieAtlasCell(f.value);
      EXPECT_GE(v.uv.x, cell.x - 1e-5f);
      EXPECT_LE(v.uv.x, cell.z + 1e-5f);
      EXPECT_GE(v.uv.y, cell.y - 1e-5f);
      EXPECT_LE(v.uv.y, cell.w + 1e-5f);
      EXPECT_GT(glm::dot(glm::vec3(v.tangent), f.uAxis), 0.999f);
      ++checked;
    }
  }
  // Four corners on each of six faces make 24 vertices at the least.
  EXPECT_GE(checked, 6 * 4) << "every face has its flat part";
}

TEST(DieLook, ResizedPipTexturesChangeInPlaceForEveryHolder) {
  // Textures cached by an earlier test would otherwise be returned in place of the ones registered
  // here.
  Resources::Clear();
  RegisterDiceTextures(64);
  auto mask = Resources::LoadTexture(kPipsTexturePath);
  ASSERT_EQ(mask->Width(), 3 * 64);
  // Four bytes a pixel: 192 x 128 x 4 = 98304.
  ASSERT_EQ(mask->Pixels().size(), static_cast<std::size_t>(3 * 64 * 2 * 64 * 4));
  // The normal map was not made yet: the next load makes it at the new size.
  ResizeDiceTextures(128);
  EXPECT_EQ(Resources::LoadTexture(kPipsTexturePath), mask) << "the same object, so materials holding it follow";
  EXPECT_EQ(mask->Width(), 3 * 128);
  EXPECT_EQ(mask->Height(), 2 * 128);
  EXPECT_EQ(mask->Pixels().size(), static_cast<std::size_t>(3 * 128 * 2 * 128 * 4));
  EXPECT_EQ(Resources::LoadTexture(kPipsNormalPath)->Width(), 3 * 128);
  // The same size again changes nothing.
  const auto* pixels = mask->Pixels().data();
  ResizeDiceTextures(128);
  // An unchanged address shows that the pixel buffer was not made again.
  EXPECT_EQ(mask->Pixels().data(), pixels);
  Resources::Clear();
}

}  // namespace
}  // namespace tumbo
