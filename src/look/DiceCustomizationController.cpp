/*
 * Joins the dice and the dice set, which arrive separately, and builds a material for each entry
 * of the set. SetDice and SetDiceSet each store their half and call UpdateDiceMaterials once the
 * other half is there. GetDiceMaterial does the work for one die: the effect picks the shader and
 * surface values, the type picks the textures, and the two colours come from the record. Textures
 * go through maps keyed by die type, which also remember a null result.
 */
#include "look/DiceCustomizationController.h"

#include "engine/PhysicsDie.h"
#include "engine/PhysicsDieVisual.h"
#include "look/DieLook.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Resources.h"

namespace tumbo {

DiceCustomizationController::DiceCustomizationController()
    : regularDiceShader(Shader::Find("Tumbo/DiceRegular")),
      glassDiceShader(Shader::Find("Tumbo/DiceGlass")),
      glowDiceShader(Shader::Find("Tumbo/DiceGlow")) {
  _textureNameMap[DiceType::D6Pips] = kPipsTexturePath;
  _normalNameMap[DiceType::D6Pips] = kPipsNormalPath;
  // Passed to the shaders as they are: Shiny's 1.5 is meant (see the dice shaders).
  _smoothnessMap = {{DiceEffect::Plain, 0.2f}, {DiceEffect::Shiny, 1.5f}, {DiceEffect::Glass, 0.4f}, {DiceEffect::Glow, 0.4f}};
  _metallicMap = {{DiceEffect::Plain, 0.1f}, {DiceEffect::Shiny, 0.7f}, {DiceEffect::Glass, 0.4f}, {DiceEffect::Glow, 0.0f}};
  _occlusionMap = {{DiceEffect::Plain, 1.0f}, {DiceEffect::Shiny, 1.5f}, {DiceEffect::Glass, 1.0f}, {DiceEffect::Glow, 1.0f}};
  RegisterDiceTextures();
}

// The dice are kept as plain pointers and not owned, so they must stay alive until another SetDice
// replaces them.
void DiceCustomizationController::SetDice(const std::vector<PhysicsDie*>& dice) {
  _dice = dice;
  if (_diceSet) UpdateDiceMaterials();
}

void DiceCustomizationController::SetDiceSet(DiceSetPtr diceSet) {
  _diceSet = std::move(diceSet);
  // Without dice the set is only stored; updating now would just log a count mismatch.
  if (!_dice.empty()) UpdateDiceMaterials();
}

void DiceCustomizationController::UpdateDiceMaterials() {
  if (!_diceSet) return;
  auto materials = GetDiceMaterials(_diceSet->diceMaterials);
  // The shorter list decides: 5 materials for 6 dice give n = 5, and the sixth die is left
  // untouched.
  std::size_t n = std::min(materials.size(), _dice.size());
  if (materials.size() != _dice.size())
    Log::Warning("Dice set has " + std::to_string(materials.size()) + " materials for " +
                 std::to_string(_dice.size()) + " dice; the dice without one keep their look");
  for (std::size_t position = 0; position < n; ++position) {
    PhysicsDie* die = _dice[position];
    // A null die or one without a visual is skipped, but its position still counts, so the later
    // dice keep their own materials.
    if (die && die->visual) die->visual->SetEnabledMaterial(materials[position]);
  }
}

std::vector<std::shared_ptr<Material>> DiceCustomizationController::GetDiceMaterials(
    const std::vector<DiceMaterialPtr>& diceMaterials) {
  std::vector<std::shared_ptr<Material>> out;
  out.reserve(diceMaterials.size());
  // A null entry gives a null material instead of being dropped, because UpdateDiceMaterials
  // matches materials to dice by index.
  for (const auto& m : diceMaterials) out.push_back(m ? GetDiceMaterial(*m) : nullptr);
  return out;
}

// An unknown effect ends at the regular shader, which goes with the Plain surface values
// GetDiceMaterial falls back to.
std::shared_ptr<Shader> DiceCustomizationController::GetShader(DiceEffect effect) const {
  if (effect == DiceEffect::Glow) return glowDiceShader;
  if (effect == DiceEffect::Glass) return glassDiceShader;
  return regularDiceShader;
}

std::shared_ptr<Material> DiceCustomizationController::GetDiceMaterial(const DiceMaterial& diceMat) {
  auto material = Material::Create(GetShader(diceMat.effect), "Die" + std::string(DiceEffectName(diceMat.effect)));
  material->SetTexture(Albedo, GetFromTextureMap(diceMat.type));
  material->SetTexture(NormalMap, GetFromNormalMap(diceMat.type));
  // An effect outside the table (a newer file) reads as Plain.
  auto value = [&](const std::map<DiceEffect, float>& table) {
    auto it = table.find(diceMat.effect);
    return it != table.end() ? it->second : table.at(DiceEffect::Plain);
  };
  material->SetFloat(Metallic, value(_metallicMap));
  material->SetFloat(Smoothness, value(_smoothnessMap));
  material->SetFloat(Occlusion, value(_occlusionMap));
  glm::vec4 black{0.0f, 0.0f, 0.0f, 1.0f};
  // A colour missing from the record becomes opaque black.
  material->SetColor(PrimaryColor, diceMat.primaryColor ? diceMat.primaryColor->ToColor() : black);
  material->SetColor(SecondaryColor, diceMat.secondaryColor ? diceMat.secondaryColor->ToColor() : black);
  return material;
}

std::shared_ptr<Texture> DiceCustomizationController::GetFromTextureMap(DiceType type) {
  auto it = _textureMap.find(type);
  if (it != _textureMap.end()) return it->second;
  auto name = _textureNameMap.find(type);
  auto texture = name != _textureNameMap.end() ? Resources::LoadTexture(name->second) : nullptr;
  // A type without a path stores null too, so the next call returns at the first lookup.
  _textureMap[type] = texture;
  return texture;
}

std::shared_ptr<Texture> DiceCustomizationController::GetFromNormalMap(DiceType type) {
  auto it = _normalMap.find(type);
  if (it != _normalMap.end()) return it->second;
  auto name = _normalNameMap.find(type);
  auto texture = name != _normalNameMap.end() ? Resources::LoadTexture(name->second) : nullptr;
  _normalMap[type] = texture;
  return texture;
}

}  // namespace tumbo
