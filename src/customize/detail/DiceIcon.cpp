/*
 * Draws dice as flat icons: a body and a pips image tinted with a material's two colours, plus a
 * badge for its effect. A row of such icons takes a whole dice set and hands each icon the
 * material at its own position. Icon and row both keep what they were given, so data set before
 * creation is shown once OnCreated runs.
 */
#include "customize/detail/DiceIcon.h"

#include <algorithm>
#include <string>

#include "look/DiceIcons.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "shell/UiKit.h"

namespace tumbo {
namespace {

// The least room between two icons of a set's row.
constexpr float kIconGap = 6.0f;

}  // namespace

DiceIcon& DiceIcon::Build(SceneObject& o) {
  auto& icon = o.AddComponent<DiceIcon>();
  SceneObject& body = UiKit::Fill(o, "Body");
  Image& bodyImage = body.AddComponent<Image>();
  bodyImage.sprite = DieBodySprite();
  bodyImage.raycastTarget = false;
  icon.primaryImage = &bodyImage;
  SceneObject& pips = UiKit::Fill(o, "Pips");
  Image& pipsImage = pips.AddComponent<Image>();
  pipsImage.sprite = DiePipsSprite();
  pipsImage.raycastTarget = false;
  icon.secondaryImage = &pipsImage;

  // The badge sits over the bottom-right corner, half the icon's size.
  SceneObject& badge = UiKit::Element(o, "EffectOverlay", {1, 0}, {0.5f, 0.5f}, {-4, 4}, {10, 10});
  // These anchors replace the fixed placement given above: with a zero sizeDelta the badge spans
  // 0.58 of the icon each way, about 34 units on a 58-unit icon, and so shrinks along with it.
  auto& badgeRect = UiKit::RectOf(badge);
  badgeRect.anchorMin = {0.52f, -0.06f};
  badgeRect.anchorMax = {1.1f, 0.52f};
  badgeRect.sizeDelta = {0, 0};
  badgeRect.anchoredPosition = {0, -2};
  Image& disc = UiKit::Panel(badge, {0.07f, 0.08f, 0.10f, 0.92f}, 1000);
  disc.raycastTarget = false;
  SceneObject& picture = UiKit::Fill(badge, "EffectIcon");
  Layout::Fill(picture, Layout::Padding::All(1));
  Image& pictureImage = picture.AddComponent<Image>();
  pictureImage.raycastTarget = false;
  icon.effectIcon = &pictureImage;
  icon.effectOverlay = &badge;
  icon.shiny = DiceEffectSprite(DiceEffect::Shiny);
  icon.glass = DiceEffectSprite(DiceEffect::Glass);
  icon.glow = DiceEffectSprite(DiceEffect::Glow);
  // Hidden until a material with an effect picture arrives; UpdateIconImages then switches it on.
  badge.SetActive(false);
  return icon;
}

void DiceIcon::OnCreated() {
  if (_diceMaterial) UpdateIconImages();
}

void DiceIcon::SetDiceMaterial(DiceMaterialPtr material) {
  _diceMaterial = std::move(material);
  UpdateIconImages();
}

std::shared_ptr<Sprite> DiceIcon::GetSprite(DiceEffect effect) const {
  switch (effect) {
    case DiceEffect::Shiny: return shiny;
    case DiceEffect::Glass: return glass;
    case DiceEffect::Glow: return glow;
    // An effect without a picture gives null, which the caller takes as the sign to hide the
    // badge.
    default: return nullptr;
  }
}

void DiceIcon::UpdateIconImages() {
  // With no material the icon keeps its last look; likewise, a missing colour below leaves that
  // image's tint as it was.
  if (!_diceMaterial) return;
  if (Image* body = primaryImage.Get(); body && _diceMaterial->primaryColor)
    body->color = _diceMaterial->primaryColor->ToColor();
  if (Image* pips = secondaryImage.Get(); pips && _diceMaterial->secondaryColor)
    pips->color = _diceMaterial->secondaryColor->ToColor();
  std::shared_ptr<Sprite> picture = GetSprite(_diceMaterial->effect);
  if (SceneObject* overlay = effectOverlay.Get()) overlay->SetActive(picture != nullptr);
  if (Image* image = effectIcon.Get()) image->sprite = picture;
}

DiceSetIcons& DiceSetIcons::Build(SceneObject& o, float iconSize) {
  auto& row = o.AddComponent<DiceSetIcons>();
  for (int i = 0; i < kDiceInSet; ++i) {
    // Evenly spread: centres at (i + 0.5) / 6 of the row's width.
    SceneObject& die = UiKit::Element(o, "Die" + std::to_string(i), {(static_cast<float>(i) + 0.5f) / kDiceInSet, 0.5f},
                                      {0.5f, 0.5f}, {0, 0}, {iconSize, iconSize});
    DiceIcon::Build(die);
  }
  // A narrow row (a larger interface) shrinks the icons, keeping a gap between them.
  Layout::OnResize(o, [&o, iconSize](glm::vec2 size) {
    // A 300-unit row leaves 300 / 6 - 6 = 44 units, so 58-unit icons shrink to 44; at 600 units
    // they keep their 58. The lower bound of 1 stops a very narrow row from giving a zero or
    // negative size.
    const float side = std::max(1.0f, std::min(iconSize, size.x / kDiceInSet - kIconGap));
    // The icons are found by the names given in the loop above, so both places must build the name
    // the same way.
    for (int i = 0; i < kDiceInSet; ++i)
      if (SceneObject* die = o.FindDescendant("Die" + std::to_string(i))) UiKit::RectOf(*die).sizeDelta = {side, side};
  });
  return row;
}

void DiceSetIcons::OnCreated() {
  _diceIcons = Object().GetComponentsInChildren<DiceIcon>(true);
  _collected = true;
  if (_diceSet) UpdateIcons();
}

void DiceSetIcons::SetDiceSet(DiceSetPtr diceSet) {
  _diceSet = std::move(diceSet);
  // Before OnCreated has collected the icons there is nothing to paint, so the set is only stored.
  if (_collected) UpdateIcons();
}

void DiceSetIcons::UpdateIcons() {
  if (!_diceSet) return;
  // Stops at the shorter of the two lists, so a set with fewer materials leaves the remaining
  // icons unchanged.
  for (std::size_t i = 0; i < _diceIcons.size() && i < _diceSet->diceMaterials.size(); ++i)
    _diceIcons[i]->SetDiceMaterial(_diceSet->diceMaterials[i]);
}

}  // namespace tumbo
