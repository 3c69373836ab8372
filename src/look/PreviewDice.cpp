/*
 * Builds a sample set of six pip dice and places one to six dice in a scene. MixedEffectsDiceSet
 * only fills records; AddPreviewDice turns such records into materials through the customization
 * controller and gives each die a renderer. Face, turn and offset all come from one generator
 * seeded by the caller, so the same seed and count repeat the layout.
 */
#include "look/PreviewDice.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "look/DiceCustomizationController.h"
#include "look/DieLook.h"
#include "platform/host/Assert.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace tumbo {

DiceSetPtr MixedEffectsDiceSet() {
  struct Entry {
    DiceEffect effect;
    glm::vec3 primary;
    glm::vec3 secondary;
  };
  const Entry entries[6] = {
      {DiceEffect::Plain, {0.96f, 0.95f, 0.92f}, {0.08f, 0.08f, 0.09f}},
      {DiceEffect::Shiny, {0.80f, 0.10f, 0.12f}, {0.97f, 0.97f, 0.97f}},
      {DiceEffect::Glass, {0.20f, 0.55f, 0.95f}, {0.98f, 0.98f, 1.00f}},
      {DiceEffect::Glow, {0.10f, 1.00f, 0.45f}, {0.05f, 0.10f, 0.06f}},
      {DiceEffect::Plain, {0.10f, 0.12f, 0.16f}, {0.95f, 0.80f, 0.25f}},
      {DiceEffect::Shiny, {0.85f, 0.65f, 0.20f}, {0.10f, 0.06f, 0.02f}},
  };
  auto set = std::make_shared<DiceSet>();
  // Entry order matters: AddPreviewDice matches die i to entry i, so a count of 4 shows each
  // effect once.
  for (const Entry& e : entries) {
    auto m = std::make_shared<DiceMaterial>();
    m->effect = e.effect;
    m->type = DiceType::D6Pips;
    m->primaryColor = MakeColor(e.primary.r, e.primary.g, e.primary.b);
    m->secondaryColor = MakeColor(e.secondary.r, e.secondary.g, e.secondary.b);
    set->diceMaterials.push_back(m);
  }
  return set;
}

std::vector<MeshRenderer*> AddPreviewDice(Scene& scene, int count, const DiceSetPtr& set, std::uint64_t seed) {
  // The upper limit is the length of `spots`, which is indexed by die below.
  TUMBO_ASSERT(count >= 1 && count <= 6, "preview dice count must be 1 to 6");
  Rng rng(seed);
  // Looked up first so that a scene which already has a controller isn't given a second one.
  auto* controller = scene.FindComponent<DiceCustomizationController>("DiceCustomizationController");
  if (!controller) {
    SceneObject& o = scene.CreateObject("DiceCustomizationController");
    controller = &o.AddComponent<DiceCustomizationController>();
  }
  // A loose two-column spread in the middle of the picture (screen-up is +x, right is +z).
  const glm::vec2 spots[6] = {{1.9f, -1.2f}, {2.1f, 1.3f}, {-0.1f, -1.5f}, {0.2f, 1.1f}, {-2.0f, -0.9f}, {-1.8f, 1.6f}};
  // Rotations that put each face value up (+y): the die's faces are +x 1, +z 2, -y 3, +y 4,
  // -z 5, -x 6.
  const glm::quat up[6] = {
      glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)),   // 1: +x -> +y
      glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)),  // 2: +z -> +y
      glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0)),  // 3: -y -> +y
      glm::quat(1, 0, 0, 0),                                     // 4
      glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)),   // 5: -z -> +y
      glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 0, 1)),  // 6: -x -> +y
  };
  std::vector<MeshRenderer*> out;
  for (int i = 0; i < count; ++i) {
    SceneObject& die = scene.CreateObject("PreviewDie" + std::to_string(i));
    // Next leaves out its upper bound, so this is an index 0 to 5 into `up`; index 0 shows value
    // 1. Each die takes four draws in a fixed order, so a larger count leaves the earlier dice
    // where they were.
    int face = static_cast<int>(rng.Next(0, 6));
    float turn = static_cast<float>(rng.NextDouble()) * 360.0f;
    glm::vec2 jitter{static_cast<float>(rng.NextDouble()) - 0.5f, static_cast<float>(rng.NextDouble()) - 0.5f};
    // The jitter is -0.5 to 0.5, halved here, so a die strays at most 0.25 from its spot on each
    // axis.
    glm::vec2 p = spots[i] + jitter * 0.5f;
    die.transform().SetPosition({p.x, 0.5f, p.y});
    // The right-hand rotation applies first: the face goes up, then the die spins about the
    // vertical. Swapped, the spin would carry the chosen face away before the tilt.
    die.transform().SetRotation(glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)) * up[face]);
    std::shared_ptr<Material> material;
    // With no set, a short set or a null entry, the material stays null and the die still gets its
    // renderer.
    if (set && static_cast<std::size_t>(i) < set->diceMaterials.size() && set->diceMaterials[static_cast<std::size_t>(i)])
      material = controller->GetDiceMaterial(*set->diceMaterials[static_cast<std::size_t>(i)]);
    out.push_back(&die.AddComponent<MeshRenderer>(DieRenderMesh(), material, true));
  }
  return out;
}

}  // namespace tumbo
