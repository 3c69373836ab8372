/*
 * Starts the cards one pitch lower and tweens them up to the places they already hold, with the
 * list's press gate shut for the same time.
 */
#include "shell/CardList.h"

#include "platform/host/Scene.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PressGate.h"
#include "platform/ui/RectTransform.h"

namespace tumbo::CardList {

void CloseGap(SceneObject& list, const std::vector<SceneObject*>& cards, std::size_t from, float pitch) {
  for (std::size_t i = from; i < cards.size(); ++i) {
    auto& rect = cards[i]->RequireComponent<RectTransform>();
    const glm::vec2 place = rect.anchoredPosition;
    rect.anchoredPosition.y = place.y - pitch;
    Tweens::AnchorPos(rect, place, kCloseSeconds).SetEase(Ease::Smooth);
  }
  PressGate::On(list).Shut();
  // The delayed call may outlive the list, so it goes through a reference that gives null then.
  ObjectRef ref(&list);
  Tweens::DelayedCall(list.GetScene(), kCloseSeconds, [ref] {
    if (SceneObject* o = ref.Get()) PressGate::On(*o).Open();
  });
}

}  // namespace tumbo::CardList
