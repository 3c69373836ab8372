/*
 * Shows values from a growing pool of pictures: SetValue first makes the missing ones, then fills
 * and places as many as there are values, then hides the rest.
 */
#include "rulescreens/detail/DiceDisplay.h"

#include <string>

#include "platform/host/Assert.h"
#include "platform/ui/RectTransform.h"
#include "rulescreens/detail/DieImage.h"

namespace tumbo {

void DiceDisplay::OnCreated() {
  TUMBO_ASSERT(dieImageTemplate, "DiceDisplay needs its dieImageTemplate set before it is created");
  _rect = &Object().RequireComponent<RectTransform>();
}

void DiceDisplay::SetValue(std::span<const int> values) {
  const float s = _rect->sizeDelta.y;  // the display is pinned, so its height is its size's
  // Both vectors grow together, so an index names the same picture in each. Going from two values
  // to four makes only DieImage2 and DieImage3.
  while (_images.size() < values.size()) {
    SceneObject& o = GetScene().Instantiate(dieImageTemplate, "DieImage" + std::to_string(_images.size()), &Object());
    auto& rect = o.RequireComponent<RectTransform>();
    rect.SetSize({s, s});
    _images.push_back(&o.RequireComponent<DieImage>());
    _imageRects.push_back(&rect);
  }
  const float n = static_cast<float>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    _images[i]->Object().SetActive(true);
    _images[i]->SetValue(values[i]);
    // Centres lie `s` apart around 0: with `s` = 60, three values land at -60, 0 and 60, two at
    // -30 and 30.
    _imageRects[i]->anchoredPosition = {s * (static_cast<float>(i) + 0.5f - n * 0.5f), 0.0f};
  }
  // An empty span skips the loops above and hides every picture here.
  for (std::size_t i = values.size(); i < _images.size(); ++i) _images[i]->Object().SetActive(false);
}

}  // namespace tumbo
