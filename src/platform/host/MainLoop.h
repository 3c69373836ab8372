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

/// Whether the process ends when `main` returns: true on the desktop; false in the browser, where
/// the page (its frames and its service threads) goes on after `main` has returned.
bool ProcessEndsWithMain();

}  // namespace tumbo
