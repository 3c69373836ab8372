#pragma once
// Scene assembly of the rules subsystem.

namespace tumbo {

class SceneObject;

/// Creates the objects "RuleController" (the rule book, which loads the rule file when created)
/// and "TriggerController" (the latch) under `parent`.
void AddRuleBook(SceneObject& parent);

}  // namespace tumbo
