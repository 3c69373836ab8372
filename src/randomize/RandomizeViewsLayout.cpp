// The looks of the randomize popup, the side view and the credit badge.

#include "dialogs/DialogCard.h"
#include "onboarding/TourControls.h"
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

RandomizeCreditView& RandomizeCreditView::Build(SceneObject& parent, std::string name, float diameter,
                                                const UiPalette& palette) {
  SceneObject& badge = UiKit::Element(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {diameter, diameter});
  auto& view = badge.AddComponent<RandomizeCreditView>();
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
  iconView.SetActive(false);
  return view;
}

RandomizePopup& RandomizePopup::Build(SceneObject& layer, const UiPalette& palette) {
  DialogCard card = DialogCard::Build(
      layer,
      {.name = "RandomizePopup",
       .size = {620, 540},
       .icon = "auto_awesome",
       .title = "Try a new look?",
       .message = "One tap gives the dice, the floor and the buttons matching new colours.",
       .messageHeight = 90,
       .buttons = {{"CancelButton", "Not now"}, {"RandomizeButton", "Randomize", UiColor::PRIMARY}}},
      palette);
  auto& dialog = card.popup->Object().AddComponent<RandomizePopup>();

  SceneObject& credits = UiKit::Element(*card.content, "Credits");
  Layout::Pin(credits, Anchor::Top, {300, 56}, {0, card.bodyTop});
  SceneObject& creditsLabel = UiKit::Element(credits, "Label");
  Layout::Pin(creditsLabel, Anchor::Left, {220, 56});
  UiKit::Label(creditsLabel, "Credits left", 28, palette.textDim, FontFace::Medium, TextAlign::MiddleRight);
  RandomizeCreditView& badge = RandomizeCreditView::Build(credits, "CreditView", 56, palette);
  Layout::Pin(badge.Object(), Anchor::Right, {56, 56}, {10, 0});
  dialog.creditView = &badge;

  card.OnClick(0, dialog, [&dialog] { dialog.OnCancelClicked(); });
  card.OnClick(1, dialog, [&dialog] { dialog.OnRandomizeClicked(); });
  return dialog;
}

RandomizeSideView& RandomizeSideView::Build(SceneObject& screen, const UiPalette& palette) {
  SceneObject& root = UiKit::Element(screen, "RandomizeSideView");
  Layout::Pin(root, Anchor::BottomRight, {120, 380}, {0, 250});
  auto& view = root.AddComponent<RandomizeSideView>();
  // The tour keeps the whole view out of reach while it shows the user around.
  TourControls::Of(screen.GetScene()).HandNoPresses(TourControl::RandomizeSideView, root);

  // The card reaches past the right edge by kOpenX, so only its left corners show.
  SceneObject& content = UiKit::Element(root, "Content");
  auto& rect = Layout::Pin(content, Anchor::Right, {120, 380});
  rect.anchoredPosition = {kDismissedX, 0.0f};
  UiKit::Panel(content, palette.surface, 30).raycastTarget = true;

  RandomizeCreditView& badge = RandomizeCreditView::Build(content, "CreditView", 52, palette);
  Layout::Pin(badge.Object(), Anchor::Top, {52, 52}, {-5, 18});
  view.creditView = &badge;

  auto button = [&](std::string name, std::string_view icon, UiColor role, float fromTop, void (RandomizeSideView::*handler)()) {
    SceneObject& o = UiKit::Element(content, std::move(name));
    Layout::Pin(o, Anchor::Top, {84, 84}, {-5, fromTop});
    UiKit::ThemedIconButton(o, icon, role, 44).onClick.Subscribe(view, [&view, handler] { (view.*handler)(); });
  };
  button("SideRandomizeButton", "shuffle", UiColor::PRIMARY, 86, &RandomizeSideView::OnRandomizeButtonClicked);
  button("SideResetButton", "restart_alt", UiColor::WARN, 182, &RandomizeSideView::OnResetRandomizationButtonClicked);
  SceneObject& dismiss = UiKit::Element(content, "SideDismissButton");
  Layout::Pin(dismiss, Anchor::Top, {84, 84}, {-5, 280});
  UiKit::IconButton(dismiss, "chevron_right", palette.control, palette.text).onClick.Subscribe(view, [&view] {
    view.OnDismissButtonClicked();
  });
  return view;
}

}  // namespace tumbo
