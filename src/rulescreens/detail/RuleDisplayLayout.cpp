// A rule card's look: title at the top, the target or the faces under it, delete at the right.

#include "platform/ui/Layout.h"
#include "rulescreens/detail/DiceDisplay.h"
#include "rulescreens/detail/DieImage.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rulescreens/detail/RuleDisplay.h"

namespace tumbo {

using Layout::Anchor;

namespace {

constexpr float kDieSide = 64.0f;  // the faces' row height

}  // namespace

void RuleDisplay::Build(SceneObject& root, const UiPalette& palette, float width) {
  if (!root.GetComponent<RectTransform>()) root.AddComponent<RectTransform>();
  if (width > 0) {
    Layout::Pin(root, Anchor::Center, {width, kHeight});
  } else {
    auto& rect = root.RequireComponent<RectTransform>();
    rect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = {-2 * kAcrossInset, kHeight};
  }
  auto& card = root.AddComponent<RuleDisplay>();
  SceneObject& back = UiKit::Element(root, "Background");
  Layout::Fill(back, Layout::Padding{.left = 0, .right = 0, .top = 10, .bottom = 10});
  auto& backImage = UiKit::Panel(back, palette.surface, 30);
  backImage.shadowSoftness = 16;
  backImage.shadowOffset = {0, -4};
  backImage.shadowColor = {0, 0, 0, 0.3f};
  backImage.raycastTarget = false;

  SceneObject& title = UiKit::Element(root, "Title");
  Layout::Edge(title, Layout::Side::Top, 54, {100, 100}).anchoredPosition.y = -30;
  UiKit::Label(title, "", 32, palette.textDim, FontFace::SemiBold).minFontSize = 24;
  SceneObject& sum = UiKit::Element(root, "SumDisplay");
  Layout::Edge(sum, Layout::Side::Bottom, 90, {100, 100}).anchoredPosition.y = 36;
  UiKit::Label(sum, "", 58, palette.text, FontFace::Bold).minFontSize = 36;
  SceneObject& dice = UiKit::Element(root, "DiceDisplay");
  // Six faces fit between the card's centre and the delete button.
  Layout::Edge(dice, Layout::Side::Bottom, kDieSide, {100, 100}).anchoredPosition.y = 50;
  dice.AddComponent<DiceDisplay>().dieImageTemplate = [](SceneObject& o) {
    o.AddComponent<RectTransform>();
    UiKit::Panel(o, {1, 1, 1, 1}).raycastTarget = false;
    o.AddComponent<DieImage>();
  };

  // An avoided combination's faces follow the sign an avoided sum shows ("sum ≠ 7"); placed
  // left of the row when the card is filled.
  SceneObject& mark = UiKit::Element(root, "AvoidedMark");
  Layout::Pin(mark, Anchor::Bottom, {kDieSide, kDieSide + 16}, {0, 42});
  UiKit::Label(mark, "\u2260", 58, palette.text, FontFace::Bold).raycastTarget = false;
  mark.SetActive(false);

  // On a narrow card the words move left, clear of the delete button.
  Layout::OnResize(root, [&title, &sum, &dice](glm::vec2 size) {
    const bool narrow = size.x < 600.0f;
    const glm::vec2 ends = narrow ? glm::vec2{24, 124} : glm::vec2{100, 100};
    for (SceneObject* o : {&title, &sum, &dice}) {
      auto& r = o->RequireComponent<RectTransform>();
      r.sizeDelta.x = -(ends.x + ends.y);
      r.anchoredPosition.x = ends.x;
    }
  });
  SceneObject& remove = UiKit::Element(root, "DeleteButton");
  Layout::Pin(remove, Anchor::Right, {84, 84}, {28, 0});
  UiKit::ThemedIconButton(remove, "delete_outline", UiColor::WARN, 44).onClick.Subscribe(card, [&card] {
    card.OnDeleteButtonClicked();
  });
}

}  // namespace tumbo
