// The rolling screen's look: what sits where, and which handler each control calls.

#include <algorithm>

#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "shell/CustomizableGraphic.h"
#include "shell/InterfacePreferences.h"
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

// The hidden zones are as large on the screen at every interface scale (canvas units at 100 %):
// only their widths are theirs; their heights follow the bar and the rolling area, which grow
// with the interface.
constexpr float kTopZoneWidth = 210;
constexpr float kBottomZoneWidth = 120;
// The bar's row from the middle out: roll, a gap, the zone, a gap, minus or plus; then a margin
// to the screen's edge. When the row does not fit a narrow canvas (a large interface scale), the
// gaps go first, then the roll button gives way down to kMinRoll.
constexpr float kRoll = 160;
constexpr float kMinRoll = 104;
constexpr float kRollIcon = 84;
constexpr float kSideButton = 96;
constexpr float kRollToZone = 6;
constexpr float kZoneToButton = 8;
constexpr float kBarEdge = 12;
// The secret button over the total, between the corner buttons (their inset, size and a gap).
constexpr float kSecretWidth = 300;
constexpr float kCornerReach = 32 + 88 + 10;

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
  Layout::Edge(leftTop, Side::Left, kTopZoneWidth, {230, 210});
  zone(leftTop, "LeftTop", TourControl::LeftTop);
  SceneObject& rightTop = UiKit::Element(screen, "RightTopTrigger");
  Layout::Edge(rightTop, Side::Right, kTopZoneWidth, {230, 210});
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
  Layout::Pin(secret, Anchor::Top, {kSecretWidth, 210});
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
  Layout::Pin(minus, Anchor::Bottom, {kSideButton, kSideButton});
  button(UiKit::ThemedIconButton(minus, "remove", UiColor::ACCENT), &MainPanel::OnMinusButtonClicked, TourControl::Minus);
  SceneObject& leftBottom = UiKit::Element(hud, "LeftBottomTrigger");
  Layout::Pin(leftBottom, Anchor::Bottom, {kBottomZoneWidth, 210});
  zone(leftBottom, "LeftBottom", TourControl::LeftBottom);
  SceneObject& rightBottom = UiKit::Element(hud, "RightBottomTrigger");
  Layout::Pin(rightBottom, Anchor::Bottom, {kBottomZoneWidth, 210});
  zone(rightBottom, "RightBottom", TourControl::RightBottom);
  SceneObject& roll = UiKit::Element(hud, "RollButton");
  Layout::Pin(roll, Anchor::Bottom, {kRoll, kRoll});
  button(UiKit::ThemedIconButton(roll, "casino", UiColor::PRIMARY, kRollIcon), &MainPanel::OnRollButtonClicked, TourControl::Roll);
  SceneObject& plus = UiKit::Element(hud, "PlusButton");
  Layout::Pin(plus, Anchor::Bottom, {kSideButton, kSideButton});
  button(UiKit::ThemedIconButton(plus, "add", UiColor::ACCENT), &MainPanel::OnPlusButtonClicked, TourControl::Plus);

  // The zones keep their size on the screen; the row and the secret button fit the canvas.
  Scene& scene = screen.GetScene();
  Layout::OnResize(screen, [&scene, &leftTop, &rightTop, &secret](glm::vec2 size) {
    const float zone = kTopZoneWidth / InterfacePreferences::ScaleOf(scene);
    UiKit::RectOf(leftTop).sizeDelta.x = zone;
    UiKit::RectOf(rightTop).sizeDelta.x = zone;
    UiKit::RectOf(secret).sizeDelta.x = Layout::AtMost(kSecretWidth, size.x - 2 * kCornerReach);
  });
  Layout::OnResize(hud, [&scene, &minus, &leftBottom, &rightBottom, &roll, &plus](glm::vec2 size) {
    const float zone = kBottomZoneWidth / InterfacePreferences::ScaleOf(scene);
    const float half = size.x * 0.5f - kBarEdge;
    float gaps = kRollToZone + kZoneToButton;
    float rollSize = Layout::AtMost(kRoll, 2 * (half - kSideButton - zone - gaps));
    if (rollSize < kMinRoll) {
      gaps = 0;
      rollSize = std::clamp(2 * (half - kSideButton - zone), kMinRoll, kRoll);
    }
    const float toZone = gaps > 0 ? kRollToZone : 0;
    const float zoneX = rollSize * 0.5f + toZone + zone * 0.5f;
    const float buttonX = rollSize * 0.5f + toZone + zone + (gaps - toZone) + kSideButton * 0.5f;
    Layout::Pin(roll, Anchor::Bottom, {rollSize, rollSize}, {0, 32 + (kRoll - rollSize) * 0.5f});
    roll.FindDescendant("Icon")->RequireComponent<Icon>().size = kRollIcon * rollSize / kRoll;
    Layout::Pin(leftBottom, Anchor::Bottom, {zone, 210}, {-zoneX, 0});
    Layout::Pin(rightBottom, Anchor::Bottom, {zone, 210}, {zoneX, 0});
    Layout::Pin(minus, Anchor::Bottom, {kSideButton, kSideButton}, {-buttonX, 54});
    Layout::Pin(plus, Anchor::Bottom, {kSideButton, kSideButton}, {buttonX, 54});
  });
}

}  // namespace tumbo
