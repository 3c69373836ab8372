/*
 * Checks the die's shape as plain data, without a scene. The face table and atlas cells are
 * compared with fixed expectations, and then serve as the reference for the render mesh, whose
 * surface, normals, texture coordinates and closure are verified for several descriptions. The
 * collision hull is tested separately: its points grown by its margin must give the same rounded
 * cube. The last test covers descriptions and values that are rejected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/DieGeometry.h"

namespace tumbo {
namespace {

TEST(DieGeometry, FacesFollowTheLayoutAndOppositeFacesSumToSeven) {
  const std::map<int, glm::vec3> expected = {{4, {0, 1, 0}}, {3, {0, -1, 0}}, {1, {1, 0, 0}},
                                             {6, {-1, 0, 0}}, {2, {0, 0, 1}}, {5, {0, 0, -1}}};
  for (const DieFace& f : DieFaces()) {
    SCOPED_TRACE(f.value);
    EXPECT_EQ(f.normal, expected.at(f.value));
    EXPECT_EQ(glm::cross(f.uAxis, f.vAxis), f.normal) << "u right and v up seen from outside";
    // The table is ordered by value, with face k at index k - 1, so the opposite face 7 - k sits
    // at index 6 - k. For face 4 that is index 2, face 3.
    EXPECT_EQ(DieFaces()[static_cast<std::size_t>(6 - f.value)].normal, -f.normal) << "opposite face is 7 - value";
  }
}

TEST(DieGeometry, AtlasIsThreeByTwoWithValueKInCellK) {
  // A cell holds the lower u and v, then the upper u and v. Value 5 has zero-based index 4, giving
  // column 4 % 3 = 1 and row 4 / 3 = 1, hence u from 1/3 to 2/3 and v from 0.5 to 1.
  const std::tuple<int, glm::vec4> cells[] = {
      {1, {0, 0, 1 / 3.0f, 0.5f}},        {2, {1 / 3.0f, 0, 2 / 3.0f, 0.5f}},    {3, {2 / 3.0f, 0, 1, 0.5f}},
      {4, {0, 0.5f, 1 / 3.0f, 1}},        {5, {1 / 3.0f, 0.5f, 2 / 3.0f, 1}},    {6, {2 / 3.0f, 0.5f, 1, 1}},
  };
  for (const auto& [value, cell] : cells) {
    SCOPED_TRACE(value);
    const glm::vec4 got = DieAtlasCell(value);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], cell[i]);
  }
}

class DieMeshTest : public ::testing::TestWithParam<DieGeometryDesc> {};

TEST_P(DieMeshTest, IsAClosedRoundedCubeWithOutwardTrianglesAndFaceCells) {
  const DieGeometryDesc desc = GetParam();
  const DieMesh mesh = BuildDieMesh(desc);
  const float half = desc.size / 2;
  // Half the side of the inner cube that remains when the rounding is taken off: size 2 with
  // rounding 0.3 leaves 0.7.
  const float core = half - desc.rounding;
  ASSERT_EQ(mesh.indices.size() % 3, 0u);

  for (const DieVertex& v : mesh.vertices) {
    // On the rounded cube: `rounding` away from the inner cube, normal pointing away from it.
    const glm::vec3 nearest = glm::clamp(v.position, glm::vec3(-core), glm::vec3(core));
    EXPECT_NEAR(glm::length(v.position - nearest), desc.rounding, 1e-5f);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
    EXPECT_LT(glm::length((v.position - nearest) / desc.rounding - v.normal), 1e-4f);
    const glm::vec4 cell = DieAtlasCell(v.face);
    EXPECT_TRUE(v.uv.x >= cell.x - 1e-6f && v.uv.x <= cell.z + 1e-6f && v.uv.y >= cell.y - 1e-6f && v.uv.y <= cell.w + 1e-6f)
        << "face " << v.face << " uv outside its cell";
    // A vertex of the rounded band belongs to the face its normal leans to most (its half).
    const DieFace& face = DieFaces()[static_cast<std::size_t>(v.face - 1)];
    // The tolerance matters where two faces meet: a vertex at 45 degrees leans equally to both and
    // may belong to either.
    for (const DieFace& other : DieFaces())
      EXPECT_GE(glm::dot(v.normal, face.normal), glm::dot(v.normal, other.normal) - 1e-5f) << "face " << v.face;
  }

  // Outward: every triangle's normal agrees with its vertices' normals.
  std::map<std::tuple<long, long, long>, int> ids;  // positions welded on a fine grid
  // Vertices at one position can differ in face and texture coordinates, so edges are matched by
  // position instead of index. The size is read before the insertion, so a new position gets the
  // next free id, while a known one keeps its own.
  auto weld = [&](glm::vec3 p) {
    auto key = std::make_tuple(std::lround(p.x * 1e5), std::lround(p.y * 1e5), std::lround(p.z * 1e5));
    return ids.emplace(key, static_cast<int>(ids.size())).first->second;
  };
  std::map<std::pair<int, int>, int> edges;
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const DieVertex& a = mesh.vertices[mesh.indices[t]];
    const DieVertex& b = mesh.vertices[mesh.indices[t + 1]];
    const DieVertex& c = mesh.vertices[mesh.indices[t + 2]];
    // Points outwards when the corners run counter-clockwise seen from outside. A triangle without
    // area gives zero and fails the strict comparison too.
    const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    EXPECT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3 << " faces inwards";
    const int w[3] = {weld(a.position), weld(b.position), weld(c.position)};
    for (int e = 0; e < 3; ++e) ++edges[{w[e], w[(e + 1) % 3]}];
  }
  // Closed and consistently wound: each directed edge once, and its reverse once.
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1);
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "a gap in the surface";
  }

  // The centre of each face maps to the centre of its cell.
  for (const DieFace& face : DieFaces()) {
    const glm::vec4 cell = DieAtlasCell(face.value);
    const glm::vec2 centre((cell.x + cell.z) / 2, (cell.y + cell.w) / 2);
    // The flat part's four corners are symmetric about the face centre.
    glm::vec2 sum(0);
    int corners = 0;
    // Selects the corners of the flat part: at full height along the normal, and at the inner
    // cube's edge along both u and v. Exactly four must be found, or dividing the sum by 4 would
    // not give their mean.
    for (const DieVertex& v : mesh.vertices)
      if (v.face == face.value && glm::dot(v.position, face.normal) > half - 1e-6f &&
          std::abs(glm::dot(v.position, face.uAxis)) > core - 1e-6f && std::abs(glm::dot(v.position, face.vAxis)) > core - 1e-6f) {
        sum += v.uv;
        ++corners;
      }
    ASSERT_EQ(corners, 4) << "face " << face.value;
    EXPECT_NEAR(sum.x / 4, centre.x, 1e-6f);
    EXPECT_NEAR(sum.y / 4, centre.y, 1e-6f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, DieMeshTest,
                         ::testing::Values(DieGeometryDesc{}, DieGeometryDesc{.rounding = 0.1f, .arcSegments = 2},
                                           DieGeometryDesc{.size = 2.0f, .rounding = 0.3f, .arcSegments = 8,
                                                           .hullMargin = 0.05f}));

TEST(DieHull, MarginEqualToRoundingGivesTheInnerCubesCorners) {
  // With the margin equal to the rounding, the margin alone supplies the curvature, and eight
  // points at 0.5 - 0.04 = 0.46 are enough.
  const DieHull hull = BuildDieHull(DieGeometryDesc{.rounding = 0.04f, .hullMargin = 0.04f});
  ASSERT_EQ(hull.points.size(), 8u);
  EXPECT_FLOAT_EQ(hull.margin, 0.04f);
  for (glm::vec3 p : hull.points)
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(std::abs(p[i]), 0.46f);
}

TEST(DieHull, SmallerMarginKeepsTheOuterShape) {
  const DieGeometryDesc desc{.rounding = 0.08f, .hullMargin = 0.02f, .hullArcSegments = 2};
  const DieHull hull = BuildDieHull(desc);
  EXPECT_FLOAT_EQ(hull.margin, 0.02f);
  const float core = 0.5f - desc.rounding;
  float reach = 0;
  for (glm::vec3 p : hull.points) {
    // Points plus the margin lie on the rounded cube: rounding away from the inner cube.
    const glm::vec3 nearest = glm::clamp(p, glm::vec3(-core), glm::vec3(core));
    // The points stand 0.08 - 0.02 = 0.06 off the inner cube, and the margin adds the rest of the
    // rounding.
    EXPECT_NEAR(glm::length(p - nearest) + hull.margin, desc.rounding, 1e-5f);
    reach = std::max(reach, p.x);
  }
  EXPECT_NEAR(reach + hull.margin, 0.5f, 1e-6f) << "the die is still one unit across";
  // 6 faces x 4 flat corners, 12 edges x 2 points on their 45-degree line, 8 corners: no duplicates.
  EXPECT_EQ(hull.points.size(), 8u * 3 + 12u * 2 + 8u);
}

TEST(DieGeometryDeathTest, RejectsBadDescs) {
  const std::tuple<DieGeometryDesc, const char*> cases[] = {
      {{.size = 0}, "size"},
      {{.rounding = 0.5f}, "rounding"},
      {{.arcSegments = 3}, "arcSegments"},
      {{.hullMargin = 0.05f}, "hullMargin"},
      {{.rounding = 0.08f, .hullMargin = 0.02f, .hullArcSegments = 1}, "hullArcSegments"},
  };
  // BuildDieMesh validates the hull settings as well, so one call covers the whole table. The
  // message must name the offending field.
  for (const auto& [desc, message] : cases) EXPECT_DEATH((void)BuildDieMesh(desc), message) << message;
  EXPECT_DEATH((void)DieAtlasCell(7), "outside 1..6");
}

}  // namespace
}  // namespace tumbo
