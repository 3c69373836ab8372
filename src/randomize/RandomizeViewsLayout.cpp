// The looks of the randomize popup, the side view and the credit badge.

#include "dialogs/DialogCard.h"
#include "onboarding/TourControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "randomize/RandomizeCreditView.h"
#include "randomize/RandomizePopup.h"
#include "randomize/RandomizeSideView.h"
#include "shell/CustomizableContrast.h"
#include "shell/CustomizableGraphic.h"
#include "shell/Popup.h"

namespace tumbo {

using Layout::Anchor;

// Both faces fill the same disc, one over the other, and SetCredit switches between them. Sizes
// follow the diameter: at 56 the number is 28 high, at 40 it is 20.
RandomizeCreditView& RandomizeCreditView::Build(SceneObject& parent, std::string name, float diameter,
                                                const UiPalette& palette) {
  SceneObject& badge = UiKit::Element(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {diameter, diameter});
  auto& view = badge.AddComponent<RandomizeCreditView>();
  // The disc takes no presses, so it does not swallow those meant for the side view's randomize
  // button, which the badge overlaps.
  UiKit::Panel(badge, {1, 1, 1, 1}, diameter).raycastTarget = false;
  badge.AddComponent<CustomizableGraphic>().uiColor = UiColor::ACCENT;

  SceneObject& count = UiKit::Fill(badge, "CountDownView");
  SceneObject& number = UiKit::Fill(count, "CreditCount");
  Text& text = UiKit::Label(number, "3", diameter * 0.5f, palette.text, FontFace::SemiBold);
  number.AddComponent<CustomizableContrast>();
  view.creditCount = &text;
  view.countDownView = &count;

  SceneObject& iconView = UiKit::Fill(badge, "IconView");
  SceneObject& glyph = UiKit::Fill(iconView, "Icon");
  auto& icon = glyph.AddComponent<Icon>();
  icon.SetIcon("play_arrow");
  icon.size = diameter * 0.62f;
  glyph.AddComponent<CustomizableContrast>();
  view.iconView = &iconView;
  // Starts off so that the icon and the placeholder number are not shown together before the first
  // SetCredit.
  iconView.SetActive(false);
  return view;
}

RandomizePopup& RandomizePopup::Build(SceneObject& layer, const UiPalette& palette) {
  // The message and the button captions given here are only starting texts; ShowCredit words the
  // message and the randomize button anew at each opening.
  DialogCard card = DialogCard::Build(
      layer,
      {.name = "RandomizePopup",
       .size = {620, 540},
       .icon = "auto_awesome",
       .title = "Try a new look?",
       .message = RandomizePopup::kMessage,
       .messageHeight = 90,
       .buttons = {{"CancelButton", "Not now"}, {"RandomizeButton", RandomizePopup::kRandomizeCaption, UiColor::PRIMARY}}},
      palette);
  // Has to sit on the popup's own object, where Initialize looks for the Popup. The message,
  // caption and badge pointers are still null at this point, which ShowCredit tolerates.
  auto& dialog = card.popup->Object().AddComponent<RandomizePopup>();
  dialog.message = card.message;
  // Index 1 is the randomize button, by the order of the buttons list above.
  dialog.randomizeCaption = &card.buttons[1]->Object().FindDescendant("Label")->RequireComponent<Text>();

  SceneObject& credits = UiKit::Element(*card.content, "Credits");
  // Of the 300 units the label takes 220 and the badge 56, which leaves 24 between them before the
  // badge's own offset.
  Layout::Pin(credits, Anchor::Top, {300, 56}, {0, card.bodyTop});
  SceneObject& creditsLabel = UiKit::Element(credits, "Label");
  Layout::Pin(creditsLabel, Anchor::Left, {220, 56});
  UiKit::Label(creditsLabel, "Credits left", 28, palette.textDim, FontFace::Medium, TextAlign::MiddleRight);
  RandomizeCreditView& badge = RandomizeCreditView::Build(credits, "CreditView", 56, palette);
  Layout::Pin(badge.Object(), Anchor::Right, {56, 56}, {10, 0});
  dialog.creditView = &badge;

  // The numbers are positions in the buttons list, 0 for cancel and 1 for randomize, so reordering
  // that list means changing these too.
  card.OnClick(0, dialog, [&dialog] { dialog.OnCancelClicked(); });
  card.OnClick(1, dialog, [&dialog] { dialog.OnRandomizeClicked(); });
  return dialog;
}

RandomizeSideView& RandomizeSideView::Build(SceneObject& screen, const UiPalette& palette) {
  // Under the total's caption, between the two upper trigger zones (each 210 wide at a side):
  // clear of every hidden press, and the dice keep out from under it while it shows.
  SceneObject& root = UiKit::Element(screen, "RandomizeSideView");
  Layout::Pin(root, Anchor::Top, {kWidth, kHeight}, {0, kFromTop});
  // OnCreated takes the first child of this object as the content to slide, so Content has to stay
  // the first child added to it.
  auto& view = root.AddComponent<RandomizeSideView>();
  // The tour keeps the whole view out of reach while it shows the user around.
  TourControls::Of(screen.GetScene()).HandNoPresses(TourControl::RandomizeSideView, root);

  // A pill of three round buttons; slid out to the right and switched off when dismissed.
  SceneObject& content = UiKit::Element(root, "Content");
  auto& rect = Layout::Pin(content, Anchor::Center, {kWidth, kHeight});
  rect.anchoredPosition = {kDismissedX, 0.0f};
  // The pill itself takes presses, so one that lands between two buttons does not reach what lies
  // underneath.
  UiKit::Panel(content, palette.surface, kHeight * 0.5f).raycastTarget = true;

  // The click handler outlives this helper, so it copies the member pointer and refers only to the
  // view, which is also its subscriber.
  auto button = [&](std::string name, std::string_view icon, UiColor role, float x, void (RandomizeSideView::*handler)()) {
    SceneObject& o = UiKit::Element(content, std::move(name));
    Layout::Pin(o, Anchor::Center, {kButton, kButton}, {x, 0});
    UiKit::ThemedIconButton(o, icon, role, 48).onClick.Subscribe(view, [&view, handler] { (view.*handler)(); });
  };
  // With a pitch of 100 the buttons are centred at -100, 0 and 100 and reach from -148 to 148,
  // leaving 2 units at each end of the 300 wide pill.
  const float pitch = kButton + 4.0f;
  button("SideRandomizeButton", "shuffle", UiColor::PRIMARY, -pitch, &RandomizeSideView::OnRandomizeButtonClicked);
  button("SideResetButton", "restart_alt", UiColor::WARN, 0, &RandomizeSideView::OnResetRandomizationButtonClicked);
  SceneObject& dismiss = UiKit::Element(content, "SideDismissButton");
  Layout::Pin(dismiss, Anchor::Center, {kButton, kButton}, {pitch, 0});
  UiKit::IconButton(dismiss, "chevron_right", palette.control, palette.text).onClick.Subscribe(view, [&view] {
    view.OnDismissButtonClicked();
  });
  // The credits sit on the randomize button's upper left, as a badge.
  RandomizeCreditView& badge = RandomizeCreditView::Build(content, "CreditView", 40, palette);
  // Pinned to the pill rather than to the button. The button's corner lies only 2 units in and 4
  // down from the pill's, so the badge covers both.
  Layout::Pin(badge.Object(), Anchor::TopLeft, {40, 40}, {-4, -4});
  view.creditView = &badge;
  return view;
}

}  // namespace tumbo
