/*
 * Checks the plain value types behind the stores: colours, materials, dice sets and the names of
 * enumerators. Colours are shared objects, so a material copy and its original point at the same
 * ones until one of them is given another pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "records/DiceSetRecords.h"

namespace tumbo {
namespace {

TEST(SerializableColor, DropsAlphaAndGivesItBackAsOne) {
  // Blue 1.5 is outside the usual range on purpose: the conversion passes it on as it is.
  auto c = SerializableColor::FromColor({0.2f, 0.4f, 1.5f, 0.5f});
  EXPECT_EQ(c->r, 0.2f);
  EXPECT_EQ(c->g, 0.4f);
  EXPECT_EQ(c->b, 1.5f);  // no clamping
  EXPECT_EQ(c->ToColor(), glm::vec4(0.2f, 0.4f, 1.5f, 1.0f));
  SerializableColor black;
  EXPECT_EQ(black.ToColor(), glm::vec4(0, 0, 0, 1));
}

TEST(DiceMaterial, CopySharesColoursAndKeepsThemWhenTheOriginalChanges) {
  DiceMaterial original;
  original.effect = DiceEffect::Glow;
  original.primaryColor = MakeColor(1, 0, 0);
  original.secondaryColor = MakeColor(0, 1, 0);
  DiceMaterial copy(original);
  EXPECT_EQ(copy.effect, DiceEffect::Glow);
  EXPECT_EQ(copy.primaryColor, original.primaryColor);  // the same object, not a clone

  ColorPtr before = original.primaryColor;
  // Replaces only the pointer in the original; changing the colour object itself would show in the
  // copy too.
  original.primaryColor = MakeColor(0, 0, 1);
  EXPECT_EQ(copy.primaryColor, before);
  EXPECT_EQ(copy.primaryColor->r, 1.0f);
}

TEST(DiceSet, SetsAreToldApartByIdentity) {
  auto a = std::make_shared<DiceSet>();
  auto b = std::make_shared<DiceSet>();
  EXPECT_TRUE(a->diceMaterials.empty());
  EXPECT_FALSE(a->immutable);
  std::vector<DiceSetPtr> list{a, b};
  // std::find compares the pointers, so b is found although a has equal contents.
  list.erase(std::find(list.begin(), list.end(), b));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], a);
}

TEST(DiceSetRecords, EnumerationNames) {
  EXPECT_EQ(DiceEffectName(DiceEffect::Plain), "Plain");
  EXPECT_EQ(DiceEffectName(DiceEffect::Shiny), "Shiny");
  EXPECT_EQ(DiceEffectName(DiceEffect::Glass), "Glass");
  EXPECT_EQ(DiceEffectName(DiceEffect::Glow), "Glow");
  EXPECT_EQ(DiceEffectName(static_cast<DiceEffect>(4)), "");
  EXPECT_EQ(DiceTypeName(DiceType::D6Pips), "D6Pips");
}

}  // namespace
}  // namespace tumbo
