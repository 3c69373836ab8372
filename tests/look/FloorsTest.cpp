/*
 * Checks the table of floors, the pictures behind them and the renderer that shows one.
 * FloorSettings returns one list for the whole process, and its materials are shared objects, so a
 * colour set on a floor anywhere is seen by each later user of that floor. Tests that recolour a
 * floor therefore have to put its default back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "look/Floors.h"
#include "platform/host/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace tumbo {
namespace {

TEST(Floors, TwentyFourNamedFloorsOneOfThemWoodHard) {
  const auto& floors = FloorSettings();
  ASSERT_EQ(floors.size(), 24u);
  std::set<std::string> names;
  int woodHard = 0;
  for (std::size_t i = 0; i < floors.size(); ++i) {
    const FloorSetting& f = floors[i];
    // The index stored in a floor is its position in the list, so reordering the list means
    // renumbering it.
    EXPECT_EQ(f.index, static_cast<int>(i));
    ASSERT_NE(f.material, nullptr);
    ASSERT_NE(f.texture, nullptr);
    EXPECT_EQ(f.material->GetShader()->Name(), "Tumbo/Floor");
    // Holds only while no earlier test in the process has left a material recoloured.
    EXPECT_EQ(f.material->color(), f.defaultColor) << f.material->Name() << " starts in its default colour";
    EXPECT_EQ(f.defaultColor.a, 1.0f);
    EXPECT_NE(f.material->GetTexture(Shader::PropertyToID("MainTex")), nullptr);
    EXPECT_GT(f.material->GetFloat(Shader::PropertyToID("Tiling")), 0.0f);
    names.insert(f.material->Name());
    woodHard += f.material->Name() == "WoodHard" ? 1 : 0;
  }
  EXPECT_EQ(names.size(), 24u) << "material names identify floors";
  EXPECT_EQ(woodHard, 1);
  ASSERT_NE(FindFloor("WoodHard"), nullptr);
  EXPECT_EQ(FindFloor("WoodHard")->material->Name(), "WoodHard");
  EXPECT_EQ(FindFloor("NoSuchFloor"), nullptr);
  EXPECT_EQ(&FloorSettings(), &floors) << "the same floors on every call";
}

TEST(Floors, EveryPictureIsDistinctAndTextured) {
  std::set<std::uint64_t> hashes;
  for (const FloorSetting& f : FloorSettings()) {
    const auto& px = f.texture->Pixels();
    double sum = 0, sum2 = 0;
    std::uint64_t h = 1469598103934665603ull;
    std::size_t seeThrough = 0;  // the button draws the picture with its alpha
    for (std::size_t i = 0; i < px.size(); i += 4) {
      seeThrough += px[i + 3] != 255 ? 1 : 0;
      double lum = (px[i] + px[i + 1] + px[i + 2]) / 3.0;
      sum += lum;
      sum2 += lum * lum;
      // Only the red bytes enter the hash, so pictures that differ in green or blue alone would
      // count as the same.
      h = (h ^ px[i]) * 1099511628211ull;
    }
    double n = static_cast<double>(px.size() / 4);
    // The mean of the squares less the square of the mean. Luminances 100 and 104 give 10408 -
    // 10404 = 4, a deviation of 2, which is still too flat to pass.
    double sd = std::sqrt(sum2 / n - (sum / n) * (sum / n));
    EXPECT_GT(sd, 2.0) << f.material->Name() << " has a visible texture";
    EXPECT_GT(sum / n, 60.0) << f.material->Name() << " is in light tones (the colour tints it)";
    EXPECT_EQ(seeThrough, 0u) << f.material->Name() << "'s picture is opaque";
    hashes.insert(h);
  }
  EXPECT_EQ(hashes.size(), 24u);
}

TEST(Floors, FloorRendererReceivesShadowsAndShowsTheMaterialItself) {
  Scene scene;
  MeshRenderer& r = AddFloorRenderer(scene);
  EXPECT_EQ(r.Object().Name(), "Floor");
  EXPECT_FALSE(r.castShadows);
  EXPECT_TRUE(r.receiveShadows);
  // Compares pointers: a copy of the material with equal values would fail, since it would miss
  // later colour changes.
  EXPECT_EQ(r.material, FindFloor("WoodHard")->material) << "a colour set on the material shows at once";
  EXPECT_LE(r.mesh->BoundsMax().y, 0.0f);
}

}  // namespace
}  // namespace tumbo
