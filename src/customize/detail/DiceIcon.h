#pragma once
// The small picture of one die (DiceIcon: its body in the primary colour, its pips in the
// secondary colour, a badge with the effect's picture) and a row of six of them showing a dice
// set (DiceSetIcons). Used on the dice-set cards and on the editor's die buttons.

#include <memory>
#include <vector>

#include "records/DiceSetRecords.h"
#include "platform/host/SceneObject.h"
#include "platform/ui/Sprite.h"

namespace tumbo {

class Image;

class DiceIcon final : public Component {
 public:
  /// Builds an icon into `o` (sized by the caller): "Body", "Pips", "EffectOverlay"/"EffectIcon".
  static DiceIcon& Build(SceneObject& o);

  ComponentRef<Image> primaryImage;
  ComponentRef<Image> secondaryImage;
  /// Shown when the die has an effect.
  ObjectRef effectOverlay;
  ComponentRef<Image> effectIcon;
  std::shared_ptr<Sprite> shiny;
  std::shared_ptr<Sprite> glass;
  std::shared_ptr<Sprite> glow;

  void SetDiceMaterial(DiceMaterialPtr material);
  [[nodiscard]] const DiceMaterialPtr& GetDiceMaterial() const { return _diceMaterial; }
  void UpdateIconImages();
  /// The effect's picture; nullptr for Plain.
  [[nodiscard]] std::shared_ptr<Sprite> GetSprite(DiceEffect effect) const;

  void OnCreated() override;

 private:
  friend class SceneObject;
  DiceIcon() = default;
  DiceMaterialPtr _diceMaterial;
};

class DiceSetIcons final : public Component {
 public:
  /// Builds a row of six icons "Die0".."Die5" into `o`, each `iconSize` square, spread evenly.
  static DiceSetIcons& Build(SceneObject& o, float iconSize);

  void SetDiceSet(DiceSetPtr diceSet);
  void UpdateIcons();
  [[nodiscard]] const std::vector<DiceIcon*>& Icons() const { return _diceIcons; }

  void OnCreated() override;

 private:
  friend class SceneObject;
  DiceSetIcons() = default;
  DiceSetPtr _diceSet;
  std::vector<DiceIcon*> _diceIcons;
  bool _collected = false;
};

}  // namespace tumbo
