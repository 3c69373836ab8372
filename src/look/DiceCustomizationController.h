#pragma once
// Turns a dice set into render materials and gives each die of the table the material of its
// position (scene object "DiceCustomizationController"). Also makes single die materials for the
// dice-set editor's example die.
//
// Nothing is shown until both the dice (SetDice, from the dice table) and a set (SetDiceSet, from
// the dice-set owner) are known; whichever comes second applies the look, and every later
// SetDiceSet rebuilds all six materials. Each material is new: none is shared between dice or
// reused from an earlier application. Textures are loaded once and cached for the component's
// life. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/DiceLookTarget.h"
#include "records/DiceSetRecords.h"
#include "platform/host/Component.h"
#include "platform/render/Shader.h"

namespace tumbo {

class Material;
class Texture;

class DiceCustomizationController final : public Component, public DiceLookTarget {
 public:
  /// Ids of the dice shaders' properties.
  static inline const PropertyId Albedo = Shader::PropertyToID("Albedo");
  static inline const PropertyId NormalMap = Shader::PropertyToID("NormalMap");
  static inline const PropertyId Metallic = Shader::PropertyToID("Metallic");
  static inline const PropertyId Smoothness = Shader::PropertyToID("Smoothness");
  static inline const PropertyId Occlusion = Shader::PropertyToID("Occlusion");
  static inline const PropertyId PrimaryColor = Shader::PropertyToID("PrimaryColor");
  static inline const PropertyId SecondaryColor = Shader::PropertyToID("SecondaryColor");

  /// Shader of Plain and Shiny dice (default: the built-in "Tumbo/DiceRegular").
  std::shared_ptr<Shader> regularDiceShader;
  /// Shader of Glass dice (default: "Tumbo/DiceGlass").
  std::shared_ptr<Shader> glassDiceShader;
  /// Shader of Glow dice (default: "Tumbo/DiceGlow").
  std::shared_ptr<Shader> glowDiceShader;

  /// The table's six dice in pool order; applies the look if a set is already known.
  void SetDice(const std::vector<PhysicsDie*>& dice) override;
  /// The set to show; applies the look if the dice are already known.
  void SetDiceSet(DiceSetPtr diceSet);
  /// One new material per entry of the set, each given to the twin of the die of its position.
  void UpdateDiceMaterials();
  /// GetDiceMaterial of each entry, in order.
  [[nodiscard]] std::vector<std::shared_ptr<Material>> GetDiceMaterials(const std::vector<DiceMaterialPtr>& diceMaterials);
  /// The shader of an effect: glow for Glow, glass for Glass, regular for every other value.
  [[nodiscard]] std::shared_ptr<Shader> GetShader(DiceEffect effect) const;
  /// A new material for one die's look (the editor's example die uses it too).
  [[nodiscard]] std::shared_ptr<Material> GetDiceMaterial(const DiceMaterial& diceMat);
  /// The colour texture of a die type: loaded on first use and cached, also when loading failed.
  std::shared_ptr<Texture> GetFromTextureMap(DiceType type);
  /// The normal map of a die type, cached like the colour texture.
  std::shared_ptr<Texture> GetFromNormalMap(DiceType type);

  [[nodiscard]] const std::vector<PhysicsDie*>& Dice() const { return _dice; }
  [[nodiscard]] const DiceSetPtr& GetDiceSet() const { return _diceSet; }
  /// The surface values of an effect (the table filled at construction).
  [[nodiscard]] float SmoothnessOf(DiceEffect e) const { return _smoothnessMap.at(e); }
  [[nodiscard]] float MetallicOf(DiceEffect e) const { return _metallicMap.at(e); }
  [[nodiscard]] float OcclusionOf(DiceEffect e) const { return _occlusionMap.at(e); }

 private:
  friend class SceneObject;
  DiceCustomizationController();

  std::vector<PhysicsDie*> _dice;
  DiceSetPtr _diceSet;
  std::map<DiceType, std::string> _textureNameMap;
  std::map<DiceType, std::shared_ptr<Texture>> _textureMap;
  std::map<DiceType, std::string> _normalNameMap;
  std::map<DiceType, std::shared_ptr<Texture>> _normalMap;
  std::map<DiceEffect, float> _smoothnessMap;
  std::map<DiceEffect, float> _metallicMap;
  std::map<DiceEffect, float> _occlusionMap;
};

}  // namespace tumbo
