/*
 * Exercises how a dice set becomes visible on the dice: the customization controller turns each
 * set entry into a render material and puts it on the renderer of the matching die. The fixture
 * builds six dice in a scene, and most tests hand the controller a dice list and a set, then read
 * the result back from the renderers. Shaders, numbers and colours are compared with expected
 * values, while material addresses show whether objects are shared. The simulation pools and
 * texture registrations are reached through static calls, so whatever a test changes there has to
 * be undone before the next one.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/DiceTable.h"
#include "engine/DieSnapshot.h"
#include "engine/FrameWindow.h"
#include "engine/PhysicsDie.h"
#include "engine/PhysicsDieVisual.h"
#include "engine/RollingArea.h"
#include "engine/SimulationPooler.h"
#include "look/DiceCustomizationController.h"
#include "look/DieLook.h"
#include "look/TableLook.h"
#include "platform/host/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Resources.h"

namespace tumbo {
namespace {

// Makes one material per effect, in die order. The running number k goes into the primary green
// and the secondary blue, so that dice with the same effect can still be told apart: the third die
// (k = 2) gets green 0.2 and blue 0.2. Six effects stop at 0.5, inside the 0 to 1 range.
DiceSetPtr SetOf(std::initializer_list<DiceEffect> effects, float shade = 0.5f) {
  auto set = std::make_shared<DiceSet>();
  float k = 0.0f;
  for (DiceEffect e : effects) {
    auto m = std::make_shared<DiceMaterial>();
    m->effect = e;
    m->primaryColor = MakeColor(shade, 0.1f * k, 0.2f);
    m->secondaryColor = MakeColor(0.9f, 0.8f, 0.1f * k);
    set->diceMaterials.push_back(m);
    k += 1.0f;
  }
  return set;
}

DiceSetPtr Uniform(DiceEffect e) { return SetOf({e, e, e, e, e, e}); }

/// Six real dice (physical die, twin with its look) and the materials owner, without a table.
class DiceLook : public ::testing::Test {
 protected:
  // The fixed seed makes random draws repeat from run to run. The look is attached through the
  // decorateVisual hook, which is set before the template is made from the description. The dice
  // stand 1.5 apart, so the last one is at x = 7.5.
  void SetUp() override {
    Random::InitState(7);
    scene.AddSystem(std::make_unique<PhysicsWorld>(TunedPhysicsWorld()));
    SimulationPooler::InitPool<DieSnapshot>(16);
    SimulationPooler::InitPool<FrameWindow>(4);
    controller = &scene.CreateObject("DiceCustomizationController").AddComponent<DiceCustomizationController>();
    DiceTableDesc desc;
    desc.decorateVisual = AddDieVisualLook;
    Template die = MakeDieTemplate(desc);
    for (int i = 0; i < 6; ++i) {
      SceneObject& o = scene.Instantiate(
          [&](SceneObject& root) {
            root.transform().SetPosition({static_cast<float>(i) * 1.5f, 0.5f, 0.0f});
            die(root);
          },
          "Die" + std::to_string(i));
      dice.push_back(&o.RequireComponent<PhysicsDie>());
    }
  }
  // The pools do not belong to the scene and would outlive the test, so they are removed by hand.
  // The scene is a fixture member and is destroyed only after this, which means the dice still
  // exist when the pools go.
  void TearDown() override {
    SimulationPooler::RemovePool<DieSnapshot>();
    SimulationPooler::RemovePool<FrameWindow>();
  }
  // The look sits on the visual twin, so the way goes from the physical die through its visual to
  // that object's renderer. The index is not checked and must be 0 to 5.
  MeshRenderer& RendererOf(int i) { return dice[static_cast<std::size_t>(i)]->visual->Object().RequireComponent<MeshRenderer>(); }
  // For use once both the dice and a set have been handed over, since it dereferences the
  // material. Tests that expect no material, or the out-of-play one, look at RendererOf instead.
  Material& Shown(int i) {
    auto& m = RendererOf(i).material;
    EXPECT_NE(m, nullptr) << "die " << i;
    return *m;
  }

  Scene scene;
  // Like the dice below, a plain pointer into the scene, which owns the component.
  DiceCustomizationController* controller = nullptr;
  std::vector<PhysicsDie*> dice;
};

TEST_F(DiceLook, EffectTableGivesShaderAndUnclampedValues) {
  struct Case {
    DiceEffect effect;
    const char* shader;
    float smoothness, metallic, occlusion;
  };
  // Shiny carries the values above 1 (smoothness and occlusion 1.5). A clamp to the 0 to 1 range
  // anywhere on the way would turn them into 1.0 and fail the exact comparison.
  const Case cases[] = {
      {DiceEffect::Plain, "Tumbo/DiceRegular", 0.2f, 0.1f, 1.0f},
      {DiceEffect::Shiny, "Tumbo/DiceRegular", 1.5f, 0.7f, 1.5f},
      {DiceEffect::Glass, "Tumbo/DiceGlass", 0.4f, 0.4f, 1.0f},
      {DiceEffect::Glow, "Tumbo/DiceGlow", 0.4f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    DiceMaterial dm;
    dm.effect = c.effect;
    dm.primaryColor = MakeColor(0.25f, 0.5f, 0.75f);
    dm.secondaryColor = MakeColor(1.0f, 0.0f, 0.5f);
    auto m = controller->GetDiceMaterial(dm);
    SCOPED_TRACE(DiceEffectName(c.effect));
    EXPECT_EQ(m->GetShader()->Name(), c.shader);
    EXPECT_EQ(m->GetShader(), controller->GetShader(c.effect));
    EXPECT_EQ(m->GetFloat(DiceCustomizationController::Smoothness), c.smoothness);
    EXPECT_EQ(m->GetFloat(DiceCustomizationController::Metallic), c.metallic);
    EXPECT_EQ(m->GetFloat(DiceCustomizationController::Occlusion), c.occlusion);
    // The set's colours are given as three channels; the material receives them with alpha 1.
    EXPECT_EQ(m->GetColor(DiceCustomizationController::PrimaryColor), glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_EQ(m->GetColor(DiceCustomizationController::SecondaryColor), glm::vec4(1.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_NE(m->GetTexture(DiceCustomizationController::Albedo), nullptr);
    EXPECT_NE(m->GetTexture(DiceCustomizationController::NormalMap), nullptr);
  }
  EXPECT_EQ(controller->GetShader(static_cast<DiceEffect>(42)), controller->regularDiceShader)
      << "any other value takes the regular shader";
}

TEST_F(DiceLook, AllShinySetGivesSixSeparateMaterials) {
  controller->SetDice(dice);
  controller->SetDiceSet(Uniform(DiceEffect::Shiny));
  // Collects addresses, so a material shared by two dice would leave fewer than six entries.
  std::set<const Material*> seen;
  for (int i = 0; i < 6; ++i) {
    Material& m = Shown(i);
    seen.insert(&m);
    EXPECT_EQ(m.GetFloat(DiceCustomizationController::Smoothness), 1.5f);
    EXPECT_EQ(m.GetFloat(DiceCustomizationController::Metallic), 0.7f);
    EXPECT_EQ(m.GetFloat(DiceCustomizationController::Occlusion), 1.5f);
  }
  EXPECT_EQ(seen.size(), 6u);
  // A second application builds new materials again.
  const Material* first = &Shown(0);
  controller->SetDiceSet(Uniform(DiceEffect::Shiny));
  EXPECT_NE(&Shown(0), first);
}

TEST_F(DiceLook, HandOverOrderDoesNotMatter) {
  auto set = SetOf({DiceEffect::Plain, DiceEffect::Shiny, DiceEffect::Glass, DiceEffect::Glow, DiceEffect::Plain,
                    DiceEffect::Glass});
  controller->SetDiceSet(set);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(RendererOf(i).material, nullptr) << "nothing shown before the dice are known";
  controller->SetDice(dice);
  // Both controllers write to the same six renderers, so the first result is saved as text before
  // the second overwrites it. The green value is part of the text because dice 0 and 4 are both
  // Plain: only green 0.0 against 0.4 would reveal a swap.
  std::vector<std::string> setFirst;
  for (int i = 0; i < 6; ++i)
    setFirst.push_back(Shown(i).GetShader()->Name() + "/" +
                       std::to_string(Shown(i).GetColor(DiceCustomizationController::PrimaryColor).g));

  auto* other = &scene.CreateObject("Other").AddComponent<DiceCustomizationController>();
  other->SetDice(dice);
  other->SetDiceSet(set);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Shown(i).GetShader()->Name() + "/" +
                  std::to_string(Shown(i).GetColor(DiceCustomizationController::PrimaryColor).g),
              setFirst[static_cast<std::size_t>(i)])
        << "die " << i;
  EXPECT_EQ(Shown(2).GetShader()->Name(), "Tumbo/DiceGlass");
  EXPECT_EQ(Shown(3).GetShader()->Name(), "Tumbo/DiceGlow");
}

TEST_F(DiceLook, TexturesAreLoadedOnceAtTheFirstMaterial) {
  // The counts are static and may include loads from earlier tests, so only the difference
  // matters.
  int before = Resources::LoadCount(kPipsTexturePath);
  int beforeNormal = Resources::LoadCount(kPipsNormalPath);
  controller->SetDice(dice);
  EXPECT_EQ(Resources::LoadCount(kPipsTexturePath), before) << "nothing loaded before a set is known";
  controller->SetDiceSet(Uniform(DiceEffect::Plain));
  // Two sets over six dice ask for twelve materials, yet each texture may be loaded just once.
  controller->SetDiceSet(Uniform(DiceEffect::Glass));
  EXPECT_EQ(Resources::LoadCount(kPipsTexturePath), before + 1);
  EXPECT_EQ(Resources::LoadCount(kPipsNormalPath), beforeNormal + 1);
  EXPECT_EQ(Shown(0).GetTexture(DiceCustomizationController::Albedo),
            Shown(5).GetTexture(DiceCustomizationController::Albedo));
}

TEST_F(DiceLook, MissingTextureIsCachedAsNone) {
  auto& table = *controller;
  // The loader now yields a null texture. The controller is new for each test and has loaded
  // nothing yet, so the first lookup has to go through this loader.
  Resources::RegisterTexture("Textures/D6Pips", [] { return std::shared_ptr<Texture>(); });
  int before = Resources::LoadCount(kPipsTexturePath);
  EXPECT_EQ(table.GetFromTextureMap(DiceType::D6Pips), nullptr);
  EXPECT_EQ(table.GetFromTextureMap(DiceType::D6Pips), nullptr);
  EXPECT_EQ(Resources::LoadCount(kPipsTexturePath), before + 1) << "a failed load is not retried";
  // Registrations outlast the fixture; without this, later tests in the same process would get no
  // pips.
  Resources::RegisterTexture(kPipsTexturePath, [] { return MakePipsTexture(); });
}

TEST_F(DiceLook, DieOutOfPlayKeepsItsLookUntilItReturns) {
  controller->SetDice(dice);
  controller->SetDiceSet(Uniform(DiceEffect::Plain));
  dice[2]->SetDisabled(true);
  EXPECT_EQ(RendererOf(2).material, DisabledDieMaterial());
  EXPECT_FALSE(RendererOf(2).castShadows);

  // The die has to remember this set although it cannot show it yet: on its return it must be
  // Glow, not the Plain it wore when it left play.
  controller->SetDiceSet(Uniform(DiceEffect::Glow));
  EXPECT_EQ(RendererOf(2).material, DisabledDieMaterial()) << "the new set does not override the out-of-play look";
  EXPECT_FALSE(RendererOf(2).castShadows);
  EXPECT_EQ(Shown(1).GetShader()->Name(), "Tumbo/DiceGlow");

  dice[2]->SetDisabled(false);
  EXPECT_EQ(Shown(2).GetShader()->Name(), "Tumbo/DiceGlow") << "back in play with the new set's material";
  EXPECT_TRUE(RendererOf(2).castShadows);
}

TEST_F(DiceLook, DisabledMaterialIsGreySeeThroughAndWithoutShadow) {
  auto m = DisabledDieMaterial();
  EXPECT_EQ(m->Queue(), RenderQueue::Transparent);
  glm::vec4 body = m->GetColor(DiceCustomizationController::PrimaryColor);
  // Bounds instead of exact values leave room to tune the grey: alpha below 0.6, and neighbouring
  // channels at most 0.05 apart.
  EXPECT_LT(body.a, 0.6f);
  EXPECT_NEAR(body.r, body.g, 0.05f);
  EXPECT_NEAR(body.g, body.b, 0.05f);
}

}  // namespace
}  // namespace tumbo
