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

/// A left-aligned caption `name` at `top` below the screen's top edge.
void Caption(SceneObject& parent, std::string name, std::string text, float top, const UiPalette& palette);

}  // namespace ScreenLayout
}  // namespace tumbo
