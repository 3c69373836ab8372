#pragma once
// A 3-D text decoration of a die side that prints the side's values.
//
// The label is plain data here: `label` is the text of the object's 3-D text label, absent when
// the object has none. The renderer draws it once text labels exist.

#include <optional>
#include <string>

#include "engine/IDieSideAware.h"
#include "platform/host/Component.h"

namespace tumbo {

class DieSideAwareTextDie : public Component, public IDieSideAware {
 public:
  /// Text of the object's 3-D label; nullopt when the object carries no label.
  std::optional<std::string> label;

  /// Sets the label (when there is one) to the side's ValuesAsString.
  void SetDieSide(int sideIndex, const DieSide& side) override;
};

}  // namespace tumbo
