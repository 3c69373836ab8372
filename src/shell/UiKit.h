#pragma once
// Building blocks for the screens: the app's palette and small factories that make an element
// with its rectangle, graphic and control in one call. Every factory places the new element with
// RectTransform::Place semantics (anchor point, pivot, position, size); callers change the rect
// afterwards for stretched layouts. Every button they make takes presses over at least
// kMinTouch x kMinTouch (TouchTarget.h), however small it looks: place neighbours at least that
// far apart, centre to centre.

#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "look/UiColor.h"
#include "platform/host/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/LongPressButton.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tumbo {

/// The dark look: sRGB colours.
struct UiPalette {
  glm::vec4 screen{0.063f, 0.071f, 0.086f, 1.0f};      ///< full-screen backgrounds
  glm::vec4 surface{0.110f, 0.122f, 0.145f, 0.94f};    ///< bars, cards
  glm::vec4 control{0.176f, 0.188f, 0.224f, 1.0f};     ///< round buttons
  glm::vec4 accent{1.0f, 0.690f, 0.125f, 1.0f};        ///< the roll button
  glm::vec4 onAccent{0.102f, 0.082f, 0.043f, 1.0f};    ///< icons on the accent
  glm::vec4 text{0.945f, 0.949f, 0.961f, 1.0f};
  glm::vec4 textDim{0.612f, 0.635f, 0.682f, 1.0f};
  glm::vec4 border{0.0f, 0.0f, 0.0f, 1.0f};            ///< filler bars outside the safe area
  glm::vec4 disabled{0.55f, 0.55f, 0.58f, 0.55f};      ///< tint of controls that are off

  static const UiPalette& Default();
};

namespace UiKit {

/// An empty interface element.
SceneObject& Element(SceneObject& parent, std::string name, glm::vec2 anchor = {0.5f, 0.5f},
                     glm::vec2 pivot = {0.5f, 0.5f}, glm::vec2 position = {0, 0}, glm::vec2 size = {100, 100});
/// An element that fills its parent.
SceneObject& Fill(SceneObject& parent, std::string name);
RectTransform& RectOf(SceneObject& o);

Image& Panel(SceneObject& o, glm::vec4 color, float cornerRadius = 0.0f);
Text& Label(SceneObject& o, std::string text, float fontSize, glm::vec4 color, FontFace face = FontFace::Regular,
            TextAlign alignment = TextAlign::MiddleCenter);
/// A round button (diameter = the element's shorter side) with a centred icon child "Icon".
Button& IconButton(SceneObject& o, std::string_view icon, glm::vec4 background, glm::vec4 iconColor,
                   float iconSize = 0.0f);
/// A round button in an interface-colour role: drawn white and tinted by its themed colour block,
/// its icon in the role's contrast colour.
Button& ThemedIconButton(SceneObject& o, std::string_view icon, UiColor role, float iconSize = 0.0f);
/// A rounded button with a caption child "Label".
Button& TextButton(SceneObject& o, std::string caption, glm::vec4 background, glm::vec4 textColor,
                   float fontSize = 30.0f);
/// A rounded button with a caption in an interface-colour role (see ThemedIconButton).
Button& ThemedTextButton(SceneObject& o, std::string caption, UiColor role, float fontSize = 30.0f);
/// An invisible long-press control: a transparent raycast target that never changes its look.
LongPressButton& InvisibleLongPress(SceneObject& o);

}  // namespace UiKit

}  // namespace tumbo
