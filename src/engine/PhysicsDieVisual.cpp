/*
 * Moves the twin once per physics step: while the recording has frames, it shows and recycles the
 * next one; otherwise it ends any playback through the physical die and copies that die's pose.
 * The per-frame update settles a cheat still owed.
 */
#include "engine/PhysicsDieVisual.h"

#include "engine/DieSimulation.h"
#include "engine/DieSnapshot.h"
#include "engine/PhysicsDie.h"
#include "platform/host/FrameRequests.h"
#include "platform/host/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace tumbo {

void PhysicsDieVisual::OnFixedUpdate(float /*dt*/) {
  if (_simulation && _simulation->HasNextFrame()) {
    // Asks for two steps' worth of drawing, so the request outlasts the gap until the next step
    // renews it.
    FrameRequests::Of(GetScene()).RequestFrames(2.0f * Scene::kFixedStep);
    DieSnapshot* frame = _simulation->GetNextFrame();
    transform().SetPosition(frame->position);
    transform().SetRotation(frame->rotation);
    // Comes after the pose is read, because the frame then goes back to its pool.
    frame->Recycle();
    return;
  }
  // Ending through the die drops its recording too and tells its listeners; it calls back into
  // ClearSimulation here, which resets _simulation.
  if (_simulation && physical) physical->ClearSimulation();
  AlignWithPhysical();
}

void PhysicsDieVisual::OnUpdate(float /*dt*/) {
  if (physical && _simulation && _simulation->hasCheatToBeConsumed) physical->ConsumeCheat();
}

void PhysicsDieVisual::AlignWithPhysical() {
  if (!physical) return;
  const Transform& source = physical->transform();
  transform().SetPosition(source.Position());
  transform().SetRotation(source.Rotation());
}

void PhysicsDieVisual::ClearSimulation() {
  if (_simulation) _simulation->RecycleAll();
  _simulation.reset();
}

void PhysicsDieVisual::SetDisabled(bool disabled) {
  _disabled = disabled;
  shownMaterial = disabled ? disabledMaterial : enabledMaterial;
  castShadows = !disabled;
  ApplyLook();
}

void PhysicsDieVisual::SetEnabledMaterial(std::shared_ptr<Material> material) {
  enabledMaterial = std::move(material);
  shownMaterial = _disabled ? disabledMaterial : enabledMaterial;
  ApplyLook();
}

void PhysicsDieVisual::ApplyLook() {
  // The twin's renderer shows the look; a twin without one (headless tests) keeps it as data.
  if (auto* renderer = Object().GetComponent<MeshRenderer>()) {
    renderer->SetMaterial(shownMaterial);
    renderer->SetShadowCasting(castShadows);
  }
}

}  // namespace tumbo
