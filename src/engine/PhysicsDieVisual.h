#pragma once
// The visual twin of a physical die: a separate object, moved only by code, that carries the
// die's look. It copies the physical die's pose every physics step, and during a roll plays the
// die's recording instead, one frame per step.

#include <memory>

#include "platform/host/Component.h"

namespace tumbo {

class DieSimulation;
class Material;
class PhysicsDie;

class PhysicsDieVisual final : public Component {
 public:
  /// Look of a die out of play (set by the twin template).
  std::shared_ptr<Material> disabledMaterial;
  /// Look of a die in play (given by the dice materials).
  std::shared_ptr<Material> enabledMaterial;
  /// The die it shows.
  PhysicsDie* physical = nullptr;

  /// What the twin's renderer shows now, and whether it casts a shadow; ApplyLook keeps both
  /// in step with the state.
  std::shared_ptr<Material> shownMaterial;
  bool castShadows = true;

  /// Stores the in-play look and shows whichever look fits the current state.
  void SetEnabledMaterial(std::shared_ptr<Material> material);
  /// Switches look and shadow.
  void SetDisabled(bool disabled);
  [[nodiscard]] bool IsDisabled() const { return _disabled; }
  /// Copies the physical die's world position and rotation.
  void AlignWithPhysical();
  void SetSimulation(std::shared_ptr<DieSimulation> simulation) { _simulation = std::move(simulation); }
  /// Returns frames not yet played to the pool and forgets the recording.
  void ClearSimulation();
  [[nodiscard]] bool HasSimulation() const { return _simulation != nullptr; }

  void OnFixedUpdate(float dt) override;
  void OnUpdate(float dt) override;

 private:
  friend class SceneObject;
  PhysicsDieVisual() = default;
  /// Pushes shownMaterial and castShadows to the object's renderer.
  void ApplyLook();

  bool _disabled = false;
  std::shared_ptr<DieSimulation> _simulation;
};

}  // namespace tumbo
