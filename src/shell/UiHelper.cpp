#include "shell/UiHelper.h"

#include <algorithm>

#include "platform/host/Assert.h"
#include "platform/log/Log.h"
#include "platform/ui/UiSystem.h"

namespace tumbo {

const std::map<UiScreen, int> UiHelper::ScreenPositions = {
    {UiScreen::Main, 0},          {UiScreen::RuleOverview, -1}, {UiScreen::AddRule, -2}, {UiScreen::Customization, 1},
    {UiScreen::DiceSetInput, 2},  {UiScreen::Floor, 2},         {UiScreen::Button, 2},
};

int UiHelper::GetScreenPosition(UiScreen screen) {
  auto it = ScreenPositions.find(screen);
  TUMBO_ASSERT(it != ScreenPositions.end(), "no strip slot for screen value " + std::to_string(static_cast<int>(screen)));
  return it->second;
}

bool UiHelper::isPointerOverUiObject(Scene& scene, const std::vector<std::string>* exceptions) {
  UiSystem& ui = UiSystem::Of(scene);
  auto hits = ui.RaycastAll(ui.PointerPosition());
  Log::Info("Resulst are " + std::to_string(hits.size()));
  auto excluded = [&](const RaycastResult& h) {
    return exceptions && std::find(exceptions->begin(), exceptions->end(), h.object->Name()) != exceptions->end();
  };
  auto filtered = std::count_if(hits.begin(), hits.end(), [&](const RaycastResult& h) { return !excluded(h); });
  Log::Info("Filtered is " + std::to_string(filtered));
  if (filtered >= 1) Log::Info(hits.front().object->Name() + " and " + (exceptions == nullptr ? "True" : "False"));
  return filtered > 0;
}

}  // namespace tumbo
