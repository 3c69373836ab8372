/*
 * Builds interface elements by adding components to scene objects and returning references to what
 * was added. The button factories are layered: the plain ones add a background through Panel, a
 * child through Fill and a Button with common state tints, while the themed ones call them with
 * white colours and then add the components that carry the role. IconButton needs the object's
 * RectTransform to be there already, as Element leaves it, because it may derive the icon size
 * from it.
 */
#include "shell/UiKit.h"

#include <algorithm>

#include "platform/host/Scene.h"
#include "platform/ui/TouchTarget.h"
#include "shell/CustomizableButton.h"
#include "shell/CustomizableContrast.h"

namespace tumbo {

const UiPalette& UiPalette::Default() {
  // Built on the first call and shared from then on, so a reference to it stays valid while the
  // program runs.
  static const UiPalette palette;
  return palette;
}

namespace UiKit {

SceneObject& Element(SceneObject& parent, std::string name, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                     glm::vec2 size) {
  SceneObject& o = parent.CreateChild(std::move(name));
  o.AddComponent<RectTransform>().Place(anchor, pivot, position, size);
  return o;
}

SceneObject& Fill(SceneObject& parent, std::string name) {
  SceneObject& o = parent.CreateChild(std::move(name));
  o.AddComponent<RectTransform>().Stretch();
  return o;
}

RectTransform& RectOf(SceneObject& o) { return o.RequireComponent<RectTransform>(); }

Image& Panel(SceneObject& o, glm::vec4 color, float cornerRadius) {
  auto& img = o.AddComponent<Image>();
  img.color = color;
  img.cornerRadius = cornerRadius;
  return img;
}

Text& Label(SceneObject& o, std::string text, float fontSize, glm::vec4 color, FontFace face, TextAlign alignment) {
  auto& t = o.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.face = face;
  t.alignment = alignment;
  return t;
}

namespace {

// IconButton and TextButton both call this, so the themed variants start from these tints too,
// before their CustomizableButton is added.
void SoftStates(Button& b) {
  b.colors.highlightedColor = {1.06f, 1.06f, 1.06f, 1.0f};
  b.colors.pressedColor = {0.80f, 0.80f, 0.80f, 1.0f};
  b.colors.selectedColor = {1.0f, 1.0f, 1.0f, 1.0f};
  b.colors.disabledColor = UiPalette::Default().disabled;
  b.colors.fadeDuration = 0.08f;
}

}  // namespace

Button& IconButton(SceneObject& o, std::string_view icon, glm::vec4 background, glm::vec4 iconColor, float iconSize) {
  auto& img = Panel(o, background, 1e4f);  // a circle
  img.minHitSize = kMinTouchSize;
  img.shadowSoftness = 14.0f;
  img.shadowOffset = {0.0f, -4.0f};
  img.shadowColor = {0.0f, 0.0f, 0.0f, 0.30f};
  SceneObject& iconObject = Fill(o, "Icon");
  auto& i = iconObject.AddComponent<Icon>();
  i.SetIcon(icon);
  i.color = iconColor;
  glm::vec2 size = RectOf(o).sizeDelta;
  // An iconSize of zero or less means half the shorter side: a 120 by 90 element gets an icon of
  // 45. The size is read once, so resizing the element later leaves the icon as it is.
  i.size = iconSize > 0.0f ? iconSize : std::min(size.x, size.y) * 0.5f;
  auto& b = o.AddComponent<Button>();
  SoftStates(b);
  b.alsoTinted.emplace_back(&i);  // a disabled arrow looks disabled, not only its disc
  return b;
}

Button& ThemedIconButton(SceneObject& o, std::string_view icon, UiColor role, float iconSize) {
  Button& b = IconButton(o, icon, {1, 1, 1, 1}, {1, 1, 1, 1}, iconSize);
  o.RequireComponent<Image>().shadowColor = {0.0f, 0.0f, 0.0f, 0.35f};
  // Relies on the child name that IconButton passes to Fill; the two must change together, as the
  // result is dereferenced unchecked.
  o.FindDescendant("Icon")->AddComponent<CustomizableContrast>();
  o.AddComponent<CustomizableButton>().uiColor = role;
  return b;
}

Button& TextButton(SceneObject& o, std::string caption, glm::vec4 background, glm::vec4 textColor, float fontSize) {
  Panel(o, background, 1e4f).minHitSize = kMinTouchSize;
  SceneObject& label = Fill(o, "Label");
  Text& text = Label(label, std::move(caption), fontSize, textColor, FontFace::SemiBold);
  auto& b = o.AddComponent<Button>();
  SoftStates(b);
  // The caption takes the state tints along with the background, so both show that the button is
  // disabled.
  b.alsoTinted.emplace_back(&text);
  return b;
}

Button& ThemedTextButton(SceneObject& o, std::string caption, UiColor role, float fontSize) {
  Button& b = TextButton(o, std::move(caption), {1, 1, 1, 1}, {1, 1, 1, 1}, fontSize);
  o.FindDescendant("Label")->AddComponent<CustomizableContrast>();
  o.AddComponent<CustomizableButton>().uiColor = role;
  return b;
}

LongPressButton& InvisibleLongPress(SceneObject& o) {
  auto& img = o.AddComponent<Image>();
  img.color = {0.0f, 0.0f, 0.0f, 0.0f};
  auto& control = o.AddComponent<LongPressButton>();
  control.transition = Transition::None;
  return control;
}

}  // namespace UiKit
}  // namespace tumbo
