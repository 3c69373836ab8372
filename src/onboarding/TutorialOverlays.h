#pragma once
// The tutorial's overlays, drawn by code: each dims its screen but for a lit hole over the one
// control the step asks for (presses elsewhere are caught by the dim), explains the step on a
// card and points at the control with a bobbing arrow. Every overlay but the last has an "End
// tour" link; the last one's "Got it" button ends the pass. TutorialOverlaysLayout.cpp.

#include "platform/host/Scene.h"
#include "shell/UiKit.h"

namespace tumbo {

class TutorialController;

namespace TutorialOverlays {

/// The instruction of the zone step; "{0}" becomes the zone's name.
inline constexpr const char* kZoneStepText =
    "Now press and hold {0} for half a second. Nothing on the screen changes, so nobody watching can tell.";

/// Gives `controller` the six overlays in `palette`'s colours.
void Install(TutorialController& controller, const UiPalette& palette);

}  // namespace TutorialOverlays
}  // namespace tumbo
