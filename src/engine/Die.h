#pragma once
// A rollable with a face model (the DieSides component of the same object).

#include "engine/ARollable.h"
#include "engine/DieSides.h"

namespace tumbo {

class Die : public ARollable {
 public:
  /// The face model of this object, found in OnCreated; nullptr when the object has none.
  DieSides* dieSides = nullptr;

  /// Finds the face model. Subclasses that override it call Die::OnCreated first.
  void OnCreated() override;
  /// A fresh DieResult when the object is active in the hierarchy, else NullResult::DEFAULT().
  [[nodiscard]] RollResultPtr createRollResult() const override;
};

}  // namespace tumbo
