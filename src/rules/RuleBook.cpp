/*
 * Puts the rule list and the trigger latch on separate child objects of the given parent, the list
 * first.
 */
#include "rules/RuleBook.h"

#include "platform/host/SceneObject.h"
#include "rules/RuleController.h"
#include "rules/TriggerController.h"

namespace tumbo {

void AddRuleBook(SceneObject& parent) {
  parent.CreateChild(RuleController::kObjectName).AddComponent<RuleController>();
  parent.CreateChild(TriggerController::kObjectName).AddComponent<TriggerController>();
}

}  // namespace tumbo
