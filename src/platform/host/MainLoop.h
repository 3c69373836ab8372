#pragma once
// Who runs the app's frames. On the desktop a plain loop on the calling thread; in the browser
// the page's animation frames (the tab must get its thread back between frames).

#include <functional>

namespace tumbo {

/// Calls `turn` until it answers false, then `done` once. On the desktop it returns after
/// `done`; in the browser it returns at once and the turns follow on animation frames, so
/// everything the two functions use must live on the heap (owned by them), not on the caller's
/// stack.
void RunMainLoop(std::function<bool()> turn, std::function<void()> done);

}  // namespace tumbo
