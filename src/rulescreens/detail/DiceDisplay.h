#pragma once
// A centred row of die pictures as high as the display, touching one another. Pictures are made
// as needed and only ever hidden, never destroyed.

#include <functional>
#include <span>
#include <vector>

#include "platform/host/Component.h"
#include "platform/host/Scene.h"

namespace tumbo {

class DieImage;
class RectTransform;

class DiceDisplay final : public Component {
 public:
  /// Builds one die picture into the given root (set by the layout).
  Template dieImageTemplate;

  /// One picture per value, in order; pictures beyond them hidden.
  void SetValue(std::span<const int> values);
  /// Pictures made so far (shown or hidden).
  [[nodiscard]] const std::vector<DieImage*>& Images() const { return _images; }

  void OnCreated() override;

 private:
  friend class SceneObject;
  DiceDisplay() = default;
  std::vector<DieImage*> _images;
  std::vector<RectTransform*> _imageRects;
  RectTransform* _rect = nullptr;
};

}  // namespace tumbo
