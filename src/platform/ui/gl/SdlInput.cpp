/*
 * Translates one SDL event at a time into calls on UiSystem, which queues them. Mouse and touch
 * positions arrive in different units and are both brought to drawable pixels from the bottom-left
 * corner; keys pass through AppKey, which drops those the app does not use. The mouse has a
 * pointer id of its own, and fingers get theirs from SDL's finger id.
 */
#include "platform/ui/gl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "platform/ui/UiSystem.h"

namespace tumbo {
namespace {

// Aims at the middle of the point and flips y. With a 400 x 300 window on 800 x 600 pixels, the
// mouse at (0, 0) becomes (1, 599). The max guards the division against a zero-sized window.
glm::vec2 MousePixel(int x, int y, const SdlInputSizes& s) {
  float kx = static_cast<float>(s.pixelWidth) / static_cast<float>(std::max(1, s.windowWidth));
  float ky = static_cast<float>(s.pixelHeight) / static_cast<float>(std::max(1, s.windowHeight));
  return {(static_cast<float>(x) + 0.5f) * kx, (static_cast<float>(s.windowHeight - y) - 0.5f) * ky};
}

// SDL gives touches as fractions of the window from its top left: (0.25, 0.25) on 800 x 600 pixels
// is (200, 450).
glm::vec2 TouchPixel(float x, float y, const SdlInputSizes& s) {
  return {x * static_cast<float>(s.pixelWidth), (1.0f - y) * static_cast<float>(s.pixelHeight)};
}

#ifdef __EMSCRIPTEN__
// On a phone one finger is the pointer: while it is down, other fingers do nothing (a thumb that
// rests on the screen must not press a button or end a hold).
bool TakesFinger(const SDL_TouchFingerEvent& t) {
  // The finger that is the pointer now, kept between events; empty when none is down.
  static std::optional<SDL_FingerID> active;
  if (t.type == SDL_FINGERDOWN) {
    if (active) return false;
    active = t.fingerId;
    return true;
  }
  // Also drops the moves and the release of a finger whose press was refused, so the interface
  // gets no release without a press.
  if (!active || *active != t.fingerId) return false;
  if (t.type == SDL_FINGERUP) active.reset();
  return true;
}
#else
bool TakesFinger(const SDL_TouchFingerEvent&) { return true; }
#endif

// Thirty bits keep the id non-negative, so a finger can't collide with kMousePointer (-1).
int FingerId(SDL_FingerID id) { return static_cast<int>(id & 0x3fffffff); }

std::optional<Key> AppKey(const SDL_KeyboardEvent& k) {
  // Held Tab and arrows repeat (walking the focus); a held key never repeats anything else.
  switch (k.keysym.sym) {
    case SDLK_TAB: return (k.keysym.mod & KMOD_SHIFT) ? Key::ShiftTab : Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: break;
  }
  // Must stay between the two switches: the keys above may repeat, those below act once per press.
  if (k.repeat) return std::nullopt;
  switch (k.keysym.sym) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_PLUS:
    case SDLK_KP_PLUS: return Key::Plus;
    case SDLK_EQUALS: return (k.keysym.mod & KMOD_SHIFT) ? std::optional(Key::Plus) : std::nullopt;  // "+" on US rows
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return Key::Minus;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_m: return Key::M;
    default: return std::nullopt;
  }
}

}  // namespace

bool QueueSdlInputEvent(const SDL_Event& e, const SdlInputSizes& s, UiSystem& ui) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (auto key = AppKey(e.key)) {
        ui.KeyDown(*key);
        return true;
      }
      return false;
    case SDL_MOUSEBUTTONDOWN:
      // Press and release use the same filter, so both halves of a click are taken or both
      // dropped.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      ui.PointerDown(UiSystem::kMousePointer, MousePixel(e.button.x, e.button.y, s));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      ui.PointerUp(UiSystem::kMousePointer, MousePixel(e.button.x, e.button.y, s));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      ui.PointerMove(UiSystem::kMousePointer, MousePixel(e.motion.x, e.motion.y, s));
      return true;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      int x = 0, y = 0;
      // The position comes from the mouse's current state. A flipped wheel reports both axes
      // negated, which `flip` undoes.
      SDL_GetMouseState(&x, &y);
      float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      ui.Scroll(MousePixel(x, y, s), {static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
      return true;
    }
    case SDL_FINGERDOWN:
      // TakesFinger may change which finger is active, so call it exactly once per event.
      if (!TakesFinger(e.tfinger)) return false;
      ui.PointerDown(FingerId(e.tfinger.fingerId), TouchPixel(e.tfinger.x, e.tfinger.y, s));
      return true;
    case SDL_FINGERMOTION:
      if (!TakesFinger(e.tfinger)) return false;
      ui.PointerMove(FingerId(e.tfinger.fingerId), TouchPixel(e.tfinger.x, e.tfinger.y, s));
      return true;
    case SDL_FINGERUP:
      if (!TakesFinger(e.tfinger)) return false;
      ui.PointerUp(FingerId(e.tfinger.fingerId), TouchPixel(e.tfinger.x, e.tfinger.y, s));
      return true;
    default: return false;
  }
}

}  // namespace tumbo
