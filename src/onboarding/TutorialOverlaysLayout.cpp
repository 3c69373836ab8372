// The look of the tutorial's seven overlays. Each is instantiated as the last child of its screen
// and finds what it points at by name among its screen's elements.

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "platform/tween/Animator.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Bobbing.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Spotlight.h"
#include "platform/ui/Text.h"
#include "onboarding/detail/MainBeforeTriggerTutorial.h"
#include "onboarding/detail/MainFinishTutorial.h"
#include "onboarding/detail/TourCardPlacement.h"
#include "onboarding/TutorialController.h"
#include "onboarding/TutorialOverlays.h"
#include "shell/CustomizableGraphic.h"

namespace tumbo::TutorialOverlays {
namespace {

using Layout::Anchor;

constexpr glm::vec4 kDim{0.02f, 0.025f, 0.035f, 0.74f};
constexpr float kArrowSize = 96.0f;
constexpr float kFinishButtonRoom = 130.0f;
constexpr float kFinishCardMinScale = 0.6f;
// The cards: at most this wide, this far from the screen's sides, their words this far in.
constexpr float kCardWidth = 600.0f;
constexpr float kCardMargin = 24.0f;
constexpr float kCardPadding = 34.0f;
// The overview's first arrow sits this far left of the add-rule button's centre, beyond its edge.
constexpr float kBesideButton = 65.0f;

glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)); }

/// The overlay's root fills the screen; its dim is lit over `targetName` (none: all dim).
void Dim(SceneObject& root, std::string_view targetName, float padding, float cornerRadius) {
  root.AddComponent<RectTransform>().Stretch();
  root.AddComponent<MainFinishTutorial>();
  SceneObject& dim = UiKit::Fill(root, "Dim");
  auto& spotlight = dim.AddComponent<Spotlight>();
  spotlight.color = kDim;
  spotlight.raycastTarget = true;  // presses outside the hole go nowhere
  spotlight.padding = padding;
  spotlight.cornerRadius = cornerRadius;
  if (SceneObject* screen = root.Parent(); screen && !targetName.empty())
    if (SceneObject* target = screen->FindDescendant(targetName)) spotlight.target = target->GetComponent<RectTransform>();
}

/// The instruction card, at least `height` high and taller when its words need it (a narrow
/// canvas wraps them into more lines); with `endTour` an "End tour" link under the text.
/// `textBottom` < 0: room under the text for the link, or a plain margin without one. The card
/// is `maxWidth` wide where the screen has room.
Text& Card(SceneObject& root, const UiPalette& palette, Anchor anchor, glm::vec2 inset, float height,
           std::string message, bool endTour, float textBottom = -1.0f, float maxWidth = kCardWidth) {
  SceneObject& card = UiKit::Element(root, "Card");
  Layout::Pin(card, anchor, {maxWidth, height}, inset);
  // Opaque: nothing behind may ghost through the words.
  UiKit::Panel(card, glm::vec4(glm::vec3(palette.surface), 1.0f), 28);
  SceneObject& textObject = UiKit::Element(card, "Text");
  const float bottom = textBottom >= 0.0f ? textBottom : endTour ? 84.0f : 26.0f;
  Layout::Fill(textObject, {.left = kCardPadding, .right = kCardPadding, .top = 26, .bottom = bottom});
  Text& text = UiKit::Label(textObject, std::move(message), 30, palette.text);
  text.lineSpacing = 1.15f;
  Layout::OnResize(root, [&card, &text, height, bottom, maxWidth](glm::vec2 size) {
    const float width = Layout::AtMost(maxWidth, size.x - 2 * kCardMargin);
    const float words = text.PreferredSize(width - 2 * kCardPadding).y;
    UiKit::RectOf(card).sizeDelta = {width, std::max(height, words + 26 + bottom + 8)};
  });
  if (endTour) {
    SceneObject& link = UiKit::Element(card, "EndTourButton");
    Layout::Pin(link, Anchor::Bottom, {220, 64}, {0, 14});
    auto* finish = root.GetComponent<MainFinishTutorial>();
    UiKit::TextButton(link, "End tour", {0, 0, 0, 0}, palette.textDim, 26).onClick.Subscribe(*finish, [finish] {
      finish->Finish();
    });
  }
  return text;
}

/// An arrow (its head points along its own x axis) at `position` from the bottom centre of the
/// screen (`fromTop`: from the top centre), turned `degrees`, nudging along where it points.
RectTransform& Arrow(SceneObject& root, glm::vec2 position, float degrees, bool fromTop = false) {
  SceneObject& arrow = UiKit::Element(root, "Arrow");
  auto& rect = UiKit::RectOf(arrow);
  const float edge = fromTop ? 1.0f : 0.0f;
  rect.SetAnchors({0.5f, edge}, {0.5f, edge});
  rect.pivot = {0.5f, 0.5f};
  rect.sizeDelta = {kArrowSize, kArrowSize};
  rect.anchoredPosition = position;
  arrow.transform().SetLocalRotation(AboutZ(degrees));
  SceneObject& head = UiKit::Element(arrow, "Head");
  UiKit::RectOf(head).sizeDelta = {kArrowSize, kArrowSize};
  auto& icon = head.AddComponent<Icon>();
  icon.SetIcon("arrow_forward");
  icon.raycastTarget = false;
  head.AddComponent<CustomizableGraphic>().uiColor = UiColor::PRIMARY;
  auto& bob = head.AddComponent<Bobbing>();
  bob.origin = {-10.0f, 0.0f};
  bob.direction = {1.0f, 0.0f};
  // A few nudges as the step appears, then still: an arrow bobbing on forever would keep the
  // whole scene drawing 60 times a second while the user reads.
  bob.cycles = 4;
  return rect;
}

/// Turns the zone step's arrow head (inside the arrow's fixed pose) towards the zone's middle
/// and nudges it that way: the fixed pose places the arrow beside the zone, the head makes it
/// point at it on any screen.
void AimAtZone(SceneObject& root, RectTransform& arrow, RectTransform& zoneRect) {
  auto* screenRect = root.Parent() ? root.Parent()->GetComponent<RectTransform>() : nullptr;
  SceneObject* head = arrow.Object().FindDescendant("Head");
  if (!screenRect || !head) return;
  // Both in the screen's own space, which the slide of the screens does not change.
  const UiRect bounds = zoneRect.CanvasBounds();
  auto lo = screenRect->CanvasToLocal(bounds.Min());
  auto hi = screenRect->CanvasToLocal(bounds.Max());
  if (!lo || !hi) return;
  const UiRect screenBounds = screenRect->GetRect();
  const glm::vec2 from{arrow.anchoredPosition.x, screenBounds.y + arrow.anchoredPosition.y};
  const float yLow = lo->y + (hi->y - lo->y) * 0.3f, yHigh = lo->y + (hi->y - lo->y) * 0.7f;
  const glm::vec2 to{(lo->x + hi->x) * 0.5f, std::clamp(from.y, yLow, yHigh)};
  if (glm::length(to - from) < 1.0f) return;
  const glm::vec2 world = glm::normalize(to - from);
  const glm::quat turn = arrow.Object().transform().LocalRotation();
  const glm::vec3 local3 = glm::inverse(turn) * glm::vec3(world, 0.0f);
  const glm::vec2 local = glm::normalize(glm::vec2(local3));
  head->transform().SetLocalRotation(AboutZ(glm::degrees(std::atan2(local.y, local.x))));
  if (auto* bob = head->GetComponent<Bobbing>()) {
    // Out from the fixed place towards the zone: clear of the dice lined up in the middle.
    bob->direction = local;
    bob->origin = local * 60.0f;
  }
}

/// On the rolling screen the card moves off the dice at rest, the total, the step's arrow and
/// (with `bar`) the bottom bar.
void KeepCardClear(SceneObject& root, bool bar = true) {
  SceneObject* card = root.FindDescendant("Card");
  SceneObject* screen = root.Parent();
  if (!card || !screen) return;
  auto& placement = card->AddComponent<TourCardPlacement>();
  for (const char* name : {"Score", "ScoreCaption", "MainHud"})
    if (SceneObject* o = screen->FindDescendant(name); o && (bar || o->Name() != "MainHud"))
      placement.avoid.emplace_back(&o->RequireComponent<RectTransform>());
  if (SceneObject* arrow = root.FindDescendant("Arrow")) placement.avoid.emplace_back(&arrow->RequireComponent<RectTransform>());
}

void MainBeforeCreate(SceneObject& root, const UiPalette& palette) {
  Dim(root, "SecretButton", 0.0f, 44.0f);
  Arrow(root, {0.0f, -270.0f}, 90.0f, true);
  Card(root, palette, Anchor::Top, {0, 350}, 250,
       "Your dice keep a secret.\nPress and hold the top of the screen, where the total shows, to open your hidden "
       "rules.",
       true);
  KeepCardClear(root);
}

void OverviewBeforeCreate(SceneObject& root, const UiPalette& palette) {
  Dim(root, "AddRuleButton", 12.0f, 60.0f);
  RectTransform& arrow = Arrow(root, {-275.0f, 94.0f}, 0.0f);  // beside the button: the empty list's own hint is above it
  if (SceneObject* button = root.Parent() ? root.Parent()->FindDescendant("AddRuleButton") : nullptr)
    Layout::OnResize(root, [&arrow, &rect = button->RequireComponent<RectTransform>()](glm::vec2) {
      arrow.anchoredPosition.x = -(rect.Size().x * 0.5f + kBesideButton);
    });
  Card(root, palette, Anchor::Center, {0, 40}, 270,
       "These are your secret rules: nobody else knows this screen is here.\nTap \"Add rule\" to make your first one.",
       true);
}

// The add-rule screen stays fully usable while the rule is made: no dim, only a way out of the
// tour where the screen's hidden exit would be (a save that fails must not leave the user stuck).
void Creating(SceneObject& root, const UiPalette& palette) {
  root.AddComponent<RectTransform>().Stretch();
  auto& finish = root.AddComponent<MainFinishTutorial>();
  SceneObject& link = UiKit::Element(root, "EndTourButton");
  Layout::Pin(link, Anchor::TopLeft, {170, 72}, {22, 49});
  UiKit::TextButton(link, "End tour", palette.control, palette.text, 26).onClick.Subscribe(finish, [&finish] {
    finish.Finish();
  });
  // Narrower on a narrow canvas, clear of the centred title.
  Layout::OnResize(root, [&link](glm::vec2 size) { UiKit::RectOf(link).sizeDelta.x = size.x < 600.0f ? 124.0f : 170.0f; });
}

void OverviewAfterCreate(SceneObject& root, const UiPalette& palette) {
  Dim(root, "ExitButton", 10.0f, 100.0f);
  // Below and right of the back button in the top-left corner.
  RectTransform& arrow = Arrow(root, {-200.0f, -190.0f}, 135.0f, true);
  Layout::OnResize(root, [&arrow](glm::vec2 size) { arrow.anchoredPosition.x = -size.x * 0.5f + 160.0f; });
  Card(root, palette, Anchor::Bottom, {0, 200}, 250,
       "Saved. Your rule now waits behind its trigger zone.\nGo back to the dice.", true);
}

void MainBeforeTrigger(SceneObject& root, const UiPalette& palette) {
  Dim(root, "", 0.0f, 0.0f);
  root.FindDescendant("Dim")->AddComponent<LightWholeDice>();
  RectTransform& arrow = Arrow(root, {0.0f, 350.0f}, 0.0f);
  // Above the dice, below the total; the arrows sit lower.
  Text& text = Card(root, palette, Anchor::Top, {0, 260}, 250, kZoneStepText, true);
  KeepCardClear(root);
  auto& step = root.AddComponent<MainBeforeTriggerTutorial>();
  step.text = &text;
  step.arrow = &arrow;
  // One state per zone, entered when SetTrigger sets that zone's parameter: the arrow's head
  // turns to the zone and the zone is lit.
  auto& animator = root.AddComponent<Animator>();
  const int point = Animator::StringToHash("Point");
  animator.AddState("Waiting", {});
  for (Trigger trigger : kAllTriggers) {
    const std::string name(TriggerName(trigger));
    ObjectRef self(&root);
    animator.AddState(name, [self, &arrow, name](Scene&) {
      SceneObject* r = self.Get();
      SceneObject* zone = r && r->Parent() ? r->Parent()->FindDescendant(name + "Trigger") : nullptr;
      if (auto* zoneRect = zone ? zone->GetComponent<RectTransform>() : nullptr) {
        AimAtZone(*r, arrow, *zoneRect);
        r->FindDescendant("Dim")->RequireComponent<Spotlight>().target = zoneRect;
      }
      return Sequence{};
    });
    animator.AddTransition("Waiting", name, point, {{Animator::StringToHash(name), true}});
  }
  animator.SetTrigger(point);
}

void MainAfterTrigger(SceneObject& root, const UiPalette& palette) {
  Dim(root, "RollButton", 14.0f, 200.0f);
  Arrow(root, {0.0f, 290.0f}, -90.0f);
  Card(root, palette, Anchor::Center, {0, 60}, 250,
       "Armed. The next roll follows your rule, and the dice still tumble as freely as ever.\nNow roll!", true);
  KeepCardClear(root);
}

void MainFinish(SceneObject& root, const UiPalette& palette) {
  Dim(root, "Score", 0.0f, 40.0f);
  Arrow(root, {0.0f, -300.0f}, 90.0f, true);
  auto* tutorial = root.GetScene().FindComponent<TutorialController>(TutorialController::kObjectName);
  const bool followed = !tutorial || tutorial->RollFollowedTheRule();
  // "Got it" sits in the card, so it moves with it.
  // Wide and no taller than its words need: the less room it takes, the less it must shrink
  // to stay off the dice.
  Card(root, palette, Anchor::Center, {0, -20}, 270 + kFinishButtonRoom,
       followed ? "That's the trick: the dice landed on your rule, and the throw looked like any other.\nMake a "
                  "rule for each zone and number of dice, and switch them all off on the rule screen whenever you "
                  "like."
                : "This roll was a free one: your rules are switched off, or a die was out of play.\nA rule "
                  "holds when rules are on and its number of dice is in play as you press its zone and roll.",
       false, kFinishButtonRoom, 660);
  SceneObject& done = UiKit::Element(*root.FindDescendant("Card"), "FinishButton");
  Layout::Pin(done, Anchor::Bottom, {300, 96}, {0, 24});
  auto* finish = root.GetComponent<MainFinishTutorial>();
  UiKit::ThemedTextButton(done, "Got it", UiColor::PRIMARY, 32).onClick.Subscribe(*finish, [finish] {
    finish->Finish();
  });
  KeepCardClear(root, false);  // the bar is locked now: the card may lie over it
  // The card is large and the dice just thrown may leave no gap its size: it may shrink rather
  // than hide a die of the total it explains.
  root.FindDescendant("Card")->RequireComponent<TourCardPlacement>().minScale = kFinishCardMinScale;
}

}  // namespace

void Install(TutorialController& controller, const UiPalette& palette) {
  auto with = [palette](void (*build)(SceneObject&, const UiPalette&)) {
    return [palette, build](SceneObject& root) { build(root, palette); };
  };
  controller.mainBeforeCreateTutorial = with(&MainBeforeCreate);
  controller.overviewBeforeCreateTutorial = with(&OverviewBeforeCreate);
  controller.creatingTutorial = with(&Creating);
  controller.overviewAfterCreateTutorial = with(&OverviewAfterCreate);
  controller.mainBeforeTriggerTutorial = with(&MainBeforeTrigger);
  controller.mainAfterTriggerTutorial = with(&MainAfterTrigger);
  controller.mainFinishTutorial = with(&MainFinish);
}

}  // namespace tumbo::TutorialOverlays
