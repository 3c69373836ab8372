/*
 * Turns a description into a laid-out popup card. A running offset moves down from the top margin
 * past the icon, title and message, while the buttons are pinned from the bottom edge; the space
 * between is handed back as bodyTop and bodyBottom. Build returns pointers to the controls it
 * made, and OnClick then attaches handlers by the button's index in the description.
 */
#include "dialogs/DialogCard.h"

#include "platform/host/Assert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "shell/CustomizableGraphic.h"
#include "shell/Popup.h"

namespace tumbo {

using Layout::Anchor;

DialogCard DialogCard::Build(SceneObject& layer, const DialogCardDesc& desc, const UiPalette& palette) {
  // card.buttons has two slots, so a third entry would be written past its end.
  TUMBO_ASSERT(desc.buttons.size() <= 2, "the dialog card '" + desc.name + "' has " +
                                             std::to_string(desc.buttons.size()) + " buttons; it holds at most two");
  DialogCard card;
  card.popup = &Popup::Build(layer, desc.name, desc.size, palette);
  card.content = card.popup->content.Get();
  SceneObject& content = *card.content;
  const float width = desc.size.x - 2 * kMargin;

  float top = kMargin;
  if (!desc.icon.empty()) {
    SceneObject& glyph = UiKit::Element(content, "Icon");
    Layout::Pin(glyph, Anchor::Top, {kIconSize, kIconSize}, {0, top});
    glyph.AddComponent<Icon>().SetIcon(desc.icon);
    glyph.AddComponent<CustomizableGraphic>().uiColor = UiColor::ACCENT;
    top += kIconSize + 8;
  }
  SceneObject& title = UiKit::Element(content, "Title");
  Layout::Pin(title, Anchor::Top, {width, kTitleHeight}, {0, top});
  card.title = &UiKit::Label(title, desc.title, kTitleSize, palette.text, FontFace::SemiBold);
  top += kTitleHeight + 10;
  if (!desc.message.empty()) {
    SceneObject& message = UiKit::Element(content, "Message");
    Layout::Pin(message, Anchor::Top, {width, desc.messageHeight}, {0, top});
    card.message = &UiKit::Label(message, desc.message, kMessageSize, palette.textDim);
    card.message->minFontSize = kMinMessageSize;  // a smaller font rather than lost words
    top += desc.messageHeight;
  }
  // Without an icon and with a 160 high message this is 40 + 70 + 10 + 160 + 16 = 296.
  card.bodyTop = top + kGap;

  float buttonsHeight = 0;
  const std::size_t count = desc.buttons.size();
  for (std::size_t i = 0; i < count; ++i) {
    const CardButton& b = desc.buttons[i];
    SceneObject& o = UiKit::Element(content, b.name);
    // For two stacked buttons the first sits 40 + 106 = 146 above the bottom and the second 40.
    // The height is 2 * 106 - 18 = 194, as no gap follows the last one.
    if (desc.stacked) {
      // The first on top.
      const float fromBottom = kMargin + static_cast<float>(count - 1 - i) * (kButtonSize.y + 18);
      Layout::Pin(o, Anchor::Bottom, {width, kButtonSize.y}, {0, fromBottom});
      buttonsHeight = static_cast<float>(count) * (kButtonSize.y + 18) - 18;
    } else if (count == 1) {
      Layout::Pin(o, Anchor::Bottom, kSingleButtonSize, {0, kMargin});
      buttonsHeight = kSingleButtonSize.y;
    } else {
      // Half a button plus half the gap: offsets of -135 and 135 leave 30 units between two
      // buttons 240 wide.
      const float x = (kButtonSize.x + 30) / 2;
      Layout::Pin(o, Anchor::Bottom, kButtonSize, {i == 0 ? -x : x, kMargin});
      buttonsHeight = kButtonSize.y;
    }
    card.buttons[i] = b.role ? &UiKit::ThemedTextButton(o, b.caption, *b.role)
                             : &UiKit::TextButton(o, b.caption, palette.control, palette.text);
  }
  // With no buttons this is still 40 + 16 = 56.
  card.bodyBottom = kMargin + buttonsHeight + kGap;
  return card;
}

void DialogCard::OnClick(std::size_t index, Component& owner, std::function<void()> handler) const {
  // A slot stays null when the description had fewer buttons, so the range check alone is not
  // enough.
  TUMBO_ASSERT(index < buttons.size() && buttons[index], "the dialog card has no button " + std::to_string(index));
  buttons[index]->onClick.Subscribe(owner, std::move(handler));
}

}  // namespace tumbo
