#pragma once
// Pieces several screens share: the heading with its way-back button, and a caption.

#include <functional>
#include <string>

#include "platform/host/SceneObject.h"
#include "shell/UiKit.h"

namespace tumbo {

struct ScreenEntry;
class Button;
class Openable;

namespace ScreenLayout {

/// The opaque screen background, the title ("Title") and the back button ("ExitButton") top left,
/// which calls `onExit` for as long as `owner` lives and is `owner`'s back button. Returns it.
Button& Header(SceneObject& screen, Openable& owner, const ScreenEntry& entry, const UiPalette& palette,
               std::function<void()> onExit);

/// Canvas units the header takes at the top of a screen (title, back button).
inline constexpr float kHeaderHeight = 130;

/// The part of `screen` under the header as a vertical scroll view ("Body", a viewport with its
/// content "Page"): the page is as tall as the view, or `minHeight` when the view is shorter
/// (a short window or a large interface scale), and then scrolls. Returns the page; place the
/// screen's content in it with top insets measured from the header's bottom edge.
/// `minHeight` is asked again, with the view's width, whenever the view changes size.
SceneObject& Body(SceneObject& screen, std::function<float(float width)> minHeight);

/// A left-aligned caption `name` at `top` below the screen's top edge.
void Caption(SceneObject& parent, std::string name, std::string text, float top, const UiPalette& palette);

}  // namespace ScreenLayout
}  // namespace tumbo
