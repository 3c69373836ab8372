// The rolling screen's look: what sits where, and which handler each control calls.

#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "shell/CustomizableGraphic.h"
#include "onboarding/TourControls.h"
#include "rolling/MainPanel.h"
#include "shell/ScreenTable.h"

namespace tumbo {

using Layout::Anchor;
using Layout::Side;

namespace {

/// The corner buttons' icons take the accent colour as far as it reads on their grey disc.
void ThemedIconOnGround(SceneObject& button) {
  auto& icon = button.FindDescendant("Icon")->AddComponent<CustomizableGraphic>();
  icon.uiColor = UiColor::ACCENT;
  icon.readableOn = &button.RequireComponent<Image>();
}

}  // namespace

void MainPanel::Build(SceneObject& screen, const ScreenEntry&, const UiPalette& palette) {
  MainPanel& panel = screen.AddComponent<MainPanel>();
  TourControls& tour = TourControls::Of(screen.GetScene());
  auto zone = [&panel, &tour](SceneObject& o, std::string trigger, TourControl lock) {
    LongPressButton& press = UiKit::InvisibleLongPress(o);
    press.onLongPress.Subscribe(panel, [&panel, trigger] { panel.OnTriggerButtonClicked(trigger); });
    tour.HandNotInteractable(lock, press);
  };
  auto button = [&panel, &tour](Button& b, void (MainPanel::*handler)(), TourControl lock) {
    b.onClick.Subscribe(panel, [&panel, handler] { (panel.*handler)(); });
    tour.HandNotInteractable(lock, b);
  };

  // The two upper zones run along the sides of the rolling area, under everything else.
  SceneObject& leftTop = UiKit::Element(screen, "LeftTopTrigger");
  Layout::Edge(leftTop, Side::Left, 210, {230, 210});
  zone(leftTop, "LeftTop", TourControl::LeftTop);
  SceneObject& rightTop = UiKit::Element(screen, "RightTopTrigger");
  Layout::Edge(rightTop, Side::Right, 210, {230, 210});
  zone(rightTop, "RightTop", TourControl::RightTop);

  // Top: the score in the middle (the secret button over it), reorder and configuration in the
  // corners, the rules-off sign under reorder.
  SceneObject& score = UiKit::Element(screen, "Score");
  Layout::Pin(score, Anchor::Top, {420, 180}, {0, 36});
  // Both texts carry a dark halo: white on marble and grey on wood stay readable on every floor.
  Text& total = UiKit::Label(score, "", 150, palette.text, FontFace::Bold);
  total.haloColor = {0.0f, 0.0f, 0.0f, 0.85f};
  total.haloWidth = 9.0f;
  SceneObject& caption = UiKit::Element(score, "ScoreCaption", {0.5f, 0.0f}, {0.5f, 1.0f}, {0, 8}, {300, 34});
  Text& captionText = UiKit::Label(caption, "TOTAL", 24, palette.textDim, FontFace::SemiBold);
  captionText.haloColor = {0.0f, 0.0f, 0.0f, 0.9f};
  captionText.haloWidth = 4.0f;
  SceneObject& secret = UiKit::Element(screen, "SecretButton");
  Layout::Pin(secret, Anchor::Top, {300, 210});
  LongPressButton& secretPress = UiKit::InvisibleLongPress(secret);
  secretPress.onLongPress.Subscribe(panel, [&panel] { panel.OnSecretButtonClicked(); });
  tour.HandNotInteractable(TourControl::Secret, secretPress);

  SceneObject& reorder = UiKit::Element(screen, "ReorderButton");
  Layout::Pin(reorder, Anchor::TopLeft, {88, 88}, {32, 32});
  button(UiKit::IconButton(reorder, "view_module", palette.control, palette.text), &MainPanel::OnReorderButtonClicked, TourControl::Reorder);
  ThemedIconOnGround(reorder);
  SceneObject& config = UiKit::Element(screen, "ConfigButton");
  Layout::Pin(config, Anchor::TopRight, {88, 88}, {32, 32});
  button(UiKit::IconButton(config, "tune", palette.control, palette.text), &MainPanel::OnConfigButtonClicked, TourControl::Config);
  ThemedIconOnGround(config);
  SceneObject& sign = UiKit::Element(screen, "RulesDisabledIndicator");
  Layout::Pin(sign, Anchor::TopLeft, {40, 40}, {56, 140});
  auto& signIcon = sign.AddComponent<Icon>();
  signIcon.SetIcon("do_not_disturb");
  sign.AddComponent<CustomizableGraphic>().uiColor = UiColor::WARN;

  // The bottom bar: minus, zone, roll, zone, plus. Its background reaches below the screen's edge
  // so only its top corners are rounded.
  SceneObject& hud = UiKit::Element(screen, "MainHud");
  Layout::Edge(hud, Side::Bottom, 210);
  SceneObject& back = UiKit::Element(hud, "HudBackground");
  Layout::Fill(back, {.bottom = -60});
  auto& backImage = UiKit::Panel(back, palette.surface, 48);
  backImage.shadowSoftness = 28;
  backImage.shadowOffset = {0, 4};
  backImage.shadowColor = {0, 0, 0, 0.35f};
  backImage.raycastTarget = true;

  SceneObject& minus = UiKit::Element(hud, "MinusButton");
  Layout::Pin(minus, Anchor::Bottom, {96, 96}, {-262, 54});
  button(UiKit::ThemedIconButton(minus, "remove", UiColor::ACCENT), &MainPanel::OnMinusButtonClicked, TourControl::Minus);
  SceneObject& leftBottom = UiKit::Element(hud, "LeftBottomTrigger");
  Layout::Pin(leftBottom, Anchor::Bottom, {120, 210}, {-146, 0});
  zone(leftBottom, "LeftBottom", TourControl::LeftBottom);
  SceneObject& rightBottom = UiKit::Element(hud, "RightBottomTrigger");
  Layout::Pin(rightBottom, Anchor::Bottom, {120, 210}, {146, 0});
  zone(rightBottom, "RightBottom", TourControl::RightBottom);
  SceneObject& roll = UiKit::Element(hud, "RollButton");
  Layout::Pin(roll, Anchor::Bottom, {160, 160}, {0, 32});
  button(UiKit::ThemedIconButton(roll, "casino", UiColor::PRIMARY, 84), &MainPanel::OnRollButtonClicked, TourControl::Roll);
  SceneObject& plus = UiKit::Element(hud, "PlusButton");
  Layout::Pin(plus, Anchor::Bottom, {96, 96}, {262, 54});
  button(UiKit::ThemedIconButton(plus, "add", UiColor::ACCENT), &MainPanel::OnPlusButtonClicked, TourControl::Plus);
}

}  // namespace tumbo
