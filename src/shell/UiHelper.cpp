/*
 * Tells whether the pointer rests on interface elements by raycasting at its current position and
 * counting the hits whose names the caller has not excluded.
 */
#include "shell/UiHelper.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/ui/UiSystem.h"

namespace tumbo {

bool UiHelper::isPointerOverUiObject(Scene& scene, const std::vector<std::string>* exceptions) {
  UiSystem& ui = UiSystem::Of(scene);
  auto hits = ui.RaycastAll(ui.PointerPosition());
  Log::Info("Resulst are " + std::to_string(hits.size()));
  auto excluded = [&](const RaycastResult& h) {
    return exceptions && std::find(exceptions->begin(), exceptions->end(), h.object->Name()) != exceptions->end();
  };
  auto filtered = std::count_if(hits.begin(), hits.end(), [&](const RaycastResult& h) { return !excluded(h); });
  Log::Info("Filtered is " + std::to_string(filtered));
  // A count of at least one means hits is not empty, which is what makes front() valid here.
  if (filtered >= 1) Log::Info(hits.front().object->Name() + " and " + (exceptions == nullptr ? "True" : "False"));
  return filtered > 0;
}

}  // namespace tumbo
