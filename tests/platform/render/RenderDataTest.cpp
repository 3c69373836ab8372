/*
 * Exercises the data that rendering starts from (property ids, materials, shaders, the resource
 * registry, textures and meshes) without drawing anything. A name becomes an id through
 * `Shader::PropertyToID`, and materials store and look up their values by that id. Textures and
 * resources are made on demand, so those tests count how often the making code runs. The resource
 * registry is reached through static calls and outlives a single test, so each test that uses it
 * clears it at both ends.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Resources.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace tumbo {
namespace {

// Two by two texels at four bytes each take the 16 bytes passed here, so a new size needs a new
// vector length. Every channel, alpha included, becomes `v`.
std::shared_ptr<Texture> Solid(const std::string& name, std::uint8_t v) {
  return Texture::Create({.name = name, .width = 2, .height = 2}, std::vector<std::uint8_t>(16, v));
}

TEST(PropertyToID, SameNameSameIdAndNamesRoundTrip) {
  PropertyId a = Shader::PropertyToID("Albedo");
  PropertyId b = Shader::PropertyToID("NormalMap");
  EXPECT_GT(a, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, Shader::PropertyToID("Albedo"));
  EXPECT_EQ(Shader::PropertyName(a), "Albedo");
  // An id that was not handed out gives an empty name instead of failing.
  EXPECT_EQ(Shader::PropertyName(987654), "");
}

TEST(Material, PropertiesReadBackAndDefaultWhenUnset) {
  auto m = Material::Create(Shader::Find("Tumbo/DiceRegular"), "Test");
  PropertyId smooth = Shader::PropertyToID("Smoothness");
  PropertyId color = Shader::PropertyToID("PrimaryColor");
  PropertyId albedo = Shader::PropertyToID("Albedo");
  // An unset float reads as 0, so only `HasFloat` can tell it from a stored 0. Unset colours read
  // as opaque white and unset textures as null.
  EXPECT_FALSE(m->HasFloat(smooth));
  EXPECT_EQ(m->GetFloat(smooth), 0.0f);
  EXPECT_EQ(m->GetColor(color), glm::vec4(1.0f));
  EXPECT_EQ(m->GetTexture(albedo), nullptr);

  // Values go in unclamped.
  m->SetFloat(smooth, 1.5f);
  m->SetColor(color, {0.2f, 0.4f, 0.6f, 1.0f});
  auto tex = Solid("t", 7);
  m->SetTexture(albedo, tex);
  m->SetFloat(smooth, 1.25f);  // replaces, does not add
  EXPECT_EQ(m->GetFloat(smooth), 1.25f);
  EXPECT_EQ(m->Floats().size(), 1u);
  EXPECT_EQ(m->GetColor(color), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(m->GetTexture(albedo), tex);

  // The overload without an id writes the property named "Color", as the `HasColor` check below
  // shows. It is separate from the "PrimaryColor" set above.
  m->SetColor({0.5f, 0.5f, 0.5f, 1.0f});
  EXPECT_EQ(m->color(), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_TRUE(m->HasColor(Shader::PropertyToID("Color")));
}

TEST(Material, CopyIsIndependent) {
  auto a = Material::Create(Shader::Find("Tumbo/Standard"));
  PropertyId f = Shader::PropertyToID("Metallic");
  a->SetFloat(f, 0.3f);
  auto b = Material::CopyOf(*a);
  b->SetFloat(f, 0.9f);
  EXPECT_EQ(a->GetFloat(f), 0.3f);
  EXPECT_EQ(b->GetFloat(f), 0.9f);
  // Only the values are separate after a copy; both materials still point at the same shader
  // object.
  EXPECT_EQ(a->GetShader(), b->GetShader());
}

TEST(Shader, BuiltInsExistWithTheirQueues) {
  for (const auto& name : Shader::BuiltInNames()) ASSERT_NE(Shader::Find(name), nullptr) << name;
  EXPECT_EQ(Shader::Find("Tumbo/DiceGlass")->Desc().queue, RenderQueue::Transparent);
  EXPECT_EQ(Shader::Find("Tumbo/DiceDisabled")->Desc().queue, RenderQueue::Transparent);
  EXPECT_EQ(Shader::Find("Tumbo/DiceRegular")->Desc().queue, RenderQueue::Opaque);
  EXPECT_TRUE(Shader::Find("Tumbo/DiceGlow")->Desc().emissive);
  EXPECT_EQ(Shader::Find("NoSuchShader"), nullptr);
  EXPECT_EQ(Shader::Find("Tumbo/Floor"), Shader::Find("Tumbo/Floor"));
}

TEST(Resources, MadeOnFirstLoadThenSameObject) {
  Resources::Clear();
  int made = 0;
  // The maker captures `made` by reference, so it must not run after this test has returned.
  Resources::RegisterTexture("Textures/Test", [&] {
    ++made;
    return Solid("Textures/Test", 1);
  });
  auto a = Resources::LoadTexture("Textures/Test");
  auto b = Resources::LoadTexture("Textures/Test");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(made, 1);
  // The count follows requests, not makes: two loads but a single run of the maker.
  EXPECT_EQ(Resources::LoadCount("Textures/Test"), 2);
  Resources::Clear();
}

TEST(Resources, MissingPathGivesNullAndSaysWhich) {
  Resources::Clear();
  LogCapture log;
  EXPECT_EQ(Resources::LoadTexture("Textures/Nope"), nullptr);
  EXPECT_TRUE(log.Has("No texture resource at 'Textures/Nope'"));
  // A failed load is counted as well.
  EXPECT_EQ(Resources::LoadCount("Textures/Nope"), 1);
  EXPECT_FALSE(Resources::HasTexture("Textures/Nope"));
  Resources::Clear();
}

TEST(Texture, LazyFillRunsOnceOnFirstUse) {
  int fills = 0;
  auto t = Texture::CreateLazy({.name = "lazy", .width = 3, .height = 2, .repeat = true},
                               [&](std::uint8_t* px, int w, int h) {
                                 ++fills;
                                 for (int i = 0; i < w * h; ++i) px[i * 4] = static_cast<std::uint8_t>(i);
                               });
  EXPECT_FALSE(t->HasPixels());
  EXPECT_EQ(fills, 0);
  // Asking for the pixels triggers the fill: 3 x 2 texels at 4 bytes give 24.
  EXPECT_EQ(t->Pixels().size(), 24u);
  // The low byte is the first channel, where the fill stored the texel index: row 1, column 2 is 1
  // * 3 + 2 = 5. Column -1 of row 0 wraps to column 2, index 2.
  EXPECT_EQ(t->TexelAt(2, 1) & 0xff, 5u);
  EXPECT_EQ(t->TexelAt(-1, 0) & 0xff, 2u) << "repeat wraps";
  EXPECT_TRUE(t->HasPixels());
  (void)t->Pixels();
  EXPECT_EQ(fills, 1);
}

TEST(Mesh, PlaneFacesUpAndHasBounds) {
  auto p = Mesh::Plane(4.0f, 2.0f, 2.0f, 1.0f);
  ASSERT_EQ(p->Indices().size(), 6u);
  const auto& v = p->Vertices();
  for (std::size_t i = 0; i < 6; i += 3) {
    glm::vec3 a = v[p->Indices()[i]].position, b = v[p->Indices()[i + 1]].position, c = v[p->Indices()[i + 2]].position;
    // With edges (0, 0, 1) and (1, 0, 0) the cross product is (0, 1, 0), pointing up. Swapping two
    // indices would flip the sign, and a triangle without area would give 0, which fails too.
    glm::vec3 n = glm::cross(b - a, c - a);
    EXPECT_GT(n.y, 0.0f) << "triangle " << i / 3 << " winds counter-clockwise seen from above";
  }
  // The plane is centred on the origin: 4 along x gives -2 to 2, and 2 along z gives -1 to 1.
  EXPECT_EQ(p->BoundsMin(), glm::vec3(-2.0f, 0.0f, -1.0f));
  EXPECT_EQ(p->BoundsMax(), glm::vec3(2.0f, 0.0f, 1.0f));
}

}  // namespace
}  // namespace tumbo
