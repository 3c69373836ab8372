/*
 * Maps trigger zones to a short name and a long instruction. Both getters go through one lookup on
 * tables that are filled once and never change, so the returned references stay valid until static
 * objects are destroyed at program exit.
 */
#include "rules/TriggerHelper.h"

#include <map>
#include <stdexcept>

namespace tumbo {
namespace {

struct Tables {
  std::map<Trigger, std::string> _descriptionMap;
  std::map<Trigger, std::string> _longDescriptionMap;
};

const Tables& Get() {
  // The lambda runs once, on the first call, and the language makes that initialisation
  // thread-safe.
  static const Tables tables = [] {
    Tables t;
    t._descriptionMap = {{Trigger::LeftBottom, "Bottom Left"},
                         {Trigger::RightBottom, "Bottom Right"},
                         {Trigger::LeftTop, "Top Left"},
                         {Trigger::RightTop, "Top Right"}};
    t._longDescriptionMap = {
        {Trigger::LeftBottom,
         "press and hold the invisible button to the LEFT of the ROLL button for half a second"},
        {Trigger::RightBottom,
         "press and hold the invisible button to the RIGHT of the ROLL button for half a second"},
        {Trigger::LeftTop, "press and hold the LEFT side of the rolling area for half a second"},
        {Trigger::RightTop, "press and hold the RIGHT side of the rolling area for half a second"}};
    return t;
  }();
  return tables;
}

const std::string& Lookup(const std::map<Trigger, std::string>& map, Trigger trigger) {
  auto it = map.find(trigger);
  // A value cast from an unlisted number ends up here; a new zone needs an entry in both maps, or
  // a getter throws.
  if (it == map.end())
    throw std::out_of_range("no trigger zone has the value " + std::to_string(static_cast<int>(trigger)));
  return it->second;
}

}  // namespace

const std::string& TriggerHelper::GetDescription(Trigger trigger) { return Lookup(Get()._descriptionMap, trigger); }
const std::string& TriggerHelper::GetLongDescription(Trigger trigger) {
  return Lookup(Get()._longDescriptionMap, trigger);
}

}  // namespace tumbo
