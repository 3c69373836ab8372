#pragma once
// The one dialog card every small popup is made of: a popup frame (Popup) holding, from the top,
// an optional icon ("Icon"), the title ("Title"), an optional message ("Message"), a free band
// for the dialog's own content, and up to two buttons at the bottom, side by side (the first on
// the left) or stacked full width (the first on top). The sizes are the card's, for every dialog
// alike, in units of the 720 x 1280 reference canvas that every screen shape is scaled to; a
// dialog chooses only its box size, its texts and its buttons.
//
//   DialogCard card = DialogCard::Build(layer, {.name = "NoConnectionPopup", .size = {600, 420},
//       .title = "No connection", .message = "...",
//       .buttons = {{"CancelButton", "Cancel"}, {"RetryButton", "Retry", UiColor::PRIMARY}}}, palette);
//   auto& dialog = card.popup->Object().AddComponent<NoConnectionPopup>();
//   card.OnClick(0, dialog, [&dialog] { dialog.OnCancelClicked(); });

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/host/Component.h"
#include "shell/UiKit.h"

namespace tumbo {

class Button;
class Popup;
class Text;

struct CardButton {
  std::string name{};
  std::string caption{};
  /// Themed with this role; none: the plain look of a secondary answer.
  std::optional<UiColor> role{};
};

struct DialogCardDesc {
  /// The popup's object name.
  std::string name{};
  /// The box, reference canvas units.
  glm::vec2 size{600, 440};
  /// A Material icon name shown above the title; empty: none.
  std::string icon{};
  std::string title{};
  /// Empty: no message.
  std::string message{};
  /// Height of the message block (the text wraps inside it).
  float messageHeight = 120;
  /// At most two.
  std::vector<CardButton> buttons{};
  /// Full-width buttons one above the other instead of side by side.
  bool stacked = false;
};

struct DialogCard {
  // The card's sizes.
  static constexpr float kMargin = 40;
  static constexpr float kIconSize = 96;
  static constexpr float kTitleHeight = 70;
  static constexpr float kTitleSize = 40;
  static constexpr float kMessageSize = 28;
  static constexpr float kMinMessageSize = 22;
  static constexpr float kGap = 16;
  static constexpr glm::vec2 kButtonSize{240, 88};
  static constexpr glm::vec2 kSingleButtonSize{260, 88};

  /// Builds the card, closed, into the popup layer; asserts for more than two buttons.
  static DialogCard Build(SceneObject& layer, const DialogCardDesc& desc, const UiPalette& palette);

  /// Runs `handler` on clicks of button `index` for as long as `owner` lives.
  void OnClick(std::size_t index, Component& owner, std::function<void()> handler) const;

  Popup* popup = nullptr;
  /// The parent of the card's controls (the popup's content).
  SceneObject* content = nullptr;
  Text* title = nullptr;
  /// Nullptr without a message.
  Text* message = nullptr;
  std::array<Button*, 2> buttons{};
  /// The free band for the dialog's own content, from the box's top edge: below the message (or
  /// the title) and above the buttons.
  float bodyTop = 0;
  float bodyBottom = 0;
};

}  // namespace tumbo
