#pragma once
// The seven screens of the app; their names are also analytics values.

#include <cstdint>
#include <string_view>

namespace tumbo {

enum class UiScreen : std::int32_t {
  Main = 0,
  RuleOverview = 1,
  AddRule = 2,
  Customization = 3,
  DiceSetInput = 4,
  Floor = 5,
  Button = 6,
};

/// "Main", "RuleOverview", ...; empty for a value outside the enumeration.
constexpr std::string_view UiScreenName(UiScreen screen) {
  switch (screen) {
    case UiScreen::Main: return "Main";
    case UiScreen::RuleOverview: return "RuleOverview";
    case UiScreen::AddRule: return "AddRule";
    case UiScreen::Customization: return "Customization";
    case UiScreen::DiceSetInput: return "DiceSetInput";
    case UiScreen::Floor: return "Floor";
    case UiScreen::Button: return "Button";
  }
  return {};
}

}  // namespace tumbo
