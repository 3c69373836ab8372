/*
 * Caches the object's face model at creation and builds roll results on request from the die's
 * current state.
 */
#include "engine/Die.h"

#include "engine/DieResult.h"
#include "platform/host/SceneObject.h"

namespace tumbo {

void Die::OnCreated() { dieSides = Object().GetComponent<DieSides>(); }

RollResultPtr Die::createRollResult() const {
  if (!Object().ActiveInHierarchy()) return NullResult::DEFAULT();
  return std::make_shared<DieResult>(*this);
}

}  // namespace tumbo
