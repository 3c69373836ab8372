#pragma once
// The id of each screen of the app. Everything else about a screen (its name, strip slot, title,
// way back and builder) is its row in the screen table (interface/ScreenTable.cpp).

#include <cstdint>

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

}  // namespace tumbo
