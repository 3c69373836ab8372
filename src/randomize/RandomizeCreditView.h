#pragma once
// The credit badge of the randomize feature (in its popup, its side view and the customization
// screen): the number of credits left while there are any, a video icon when none is left (the
// next randomize offers an ad).

#include <string>

#include "platform/host/Component.h"
#include "platform/host/SceneObject.h"
#include "shell/UiKit.h"

namespace tumbo {

class Text;

class RandomizeCreditView final : public Component {
 public:
  /// Builds the badge `name` (a circle `diameter` across) under `parent` (RandomizeViewsLayout.cpp).
  static RandomizeCreditView& Build(SceneObject& parent, std::string name, float diameter, const UiPalette& palette);

  /// The count in decimal; the count view shows exactly when `credit` > 0, the icon otherwise.
  void SetCredit(int credit);

  ComponentRef<Text> creditCount;
  ObjectRef countDownView;
  ObjectRef iconView;

 private:
  friend class SceneObject;
  RandomizeCreditView() = default;
};

}  // namespace tumbo
