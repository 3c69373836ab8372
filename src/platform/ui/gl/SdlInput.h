#pragma once
// Mouse, touch and key events of an SDL window as interface input.

union SDL_Event;

namespace tumbo {

class UiSystem;

/// Sizes needed to turn SDL coordinates into pixels from the bottom-left corner.
struct SdlInputSizes {
  /// Window size in screen points (mouse coordinates).
  int windowWidth = 1;
  int windowHeight = 1;
  /// Drawable size in pixels (the interface's screen size).
  int pixelWidth = 1;
  int pixelHeight = 1;
};

/// Queues the input of one SDL event on `ui`: pointer input and the app's keys (Space, Return,
/// + and - from either keyboard row or the keypad, Escape); false for any other event. Mouse
/// events that SDL synthesises from touches are dropped (the touches arrive themselves).
bool QueueSdlInputEvent(const SDL_Event& event, const SdlInputSizes& sizes, UiSystem& ui);

}  // namespace tumbo
