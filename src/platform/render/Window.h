#pragma once
// The app's window: SDL2 with an OpenGL 3.3 core context (loaded through libepoxy), high-DPI
// aware, resizable, vsync. Raw SDL events go to one handler the app sets (the interface layer
// turns mouse and touch into pointer events); closing the window makes PumpEvents answer false.
// The window is the frame loop's event source: the loop sleeps in Wait until an event arrives or
// another thread calls Wake.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/host/FrameLoop.h"
#include "platform/host/Result.h"

union SDL_Event;
struct SDL_Window;

namespace tumbo {

/// Where the window was and how it was shown, to open it the same way next time.
struct WindowPlacement {
  /// Position and size in screen points of the window when neither maximized nor fullscreen.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
  bool fullscreen = false;
};

struct WindowDesc {
  std::string title = "Tumbo";
  /// The window's class on the desktop (X11 WM_CLASS, Wayland app id): what the menu entry's
  /// StartupWMClass names, so the running window and its entry match.
  std::string className = "tumbo";
  /// Size in screen points (the drawable may have more pixels on high-DPI screens).
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  /// Hidden windows still render (tests with SDL_VIDEODRIVER=offscreen).
  bool hidden = false;
  /// Where to open (a placement from an earlier run): its size replaces width and height; its
  /// position is used only where it still lies on a connected display.
  std::optional<WindowPlacement> placement;
  /// The smallest size the user can resize to, in screen points (never above the opening size).
  int minWidth = 320;
  int minHeight = 480;
};

class Window final : public FrameEventSource {
 public:
  using EventHandler = std::function<void(const SDL_Event&)>;

  /// Whether there is a display to open a window on. SDL falls back to its offscreen driver when
  /// there is none (no DISPLAY or Wayland, or an X server that refuses): a failure then, unless
  /// SDL_VIDEODRIVER asked for the offscreen (or dummy) driver.
  static Status CheckDisplay();
  /// Opens the window and makes its GL context current (no display, no GL 3.3: a failure).
  static Result<std::unique_ptr<Window>> Create(const WindowDesc& desc);
  /// Shows `text` in a small dialog with an OK button and returns when it is closed; false (and
  /// nothing shown) without a display or on the offscreen and dummy drivers.
  static bool ShowNotice(const std::string& title, const std::string& text);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Every event of a PumpEvents call is passed here first (nullptr to stop).
  void SetEventHandler(EventHandler handler) { _handler = std::move(handler); }
  /// Handles all pending events; false once the user asked to close the window.
  bool PumpEvents();
  /// Shows the frame drawn since the last call (waits for vsync when on).
  void Present();

  // FrameEventSource: Poll handles pending events (true when there were any); Wait sleeps until
  // one arrives or Wake (any thread) is called; QuitRequested after the close button or Close.
  bool Poll() override;
  void Wait() override;
  void Wake() override;
  [[nodiscard]] bool QuitRequested() const override { return _closeRequested || _closeAsked.load(); }
  /// Any thread: asks the window to close as its close button does (SIGTERM, SIGINT).
  void Close();

  /// Framebuffer size in pixels.
  void DrawableSize(int& width, int& height) const;
  /// Window size in screen points.
  void Size(int& width, int& height) const;
  /// Pixels per screen point (2 on a typical high-DPI screen).
  [[nodiscard]] float PixelScale() const;
  /// Whether presenting was asked to wait for the display's refresh (drivers may still not wait).
  [[nodiscard]] bool Vsync() const { return _vsync; }
  /// The display's refresh rate in frames per second, 0 when unknown.
  [[nodiscard]] int RefreshRate() const;
  /// Where the window is now (the size and position it returns to when it leaves maximized or
  /// fullscreen), to be stored and handed to the next Create.
  [[nodiscard]] WindowPlacement Placement() const;
  /// Switches between fullscreen (on the window's display, at the desktop's resolution) and a
  /// window; F11 does it from the keyboard.
  void ToggleFullscreen();
  /// Brings the window to the front (restored first when minimized), as far as the desktop's
  /// window manager allows a window to take the focus.
  void Raise();
  /// The SDL video driver ("x11", "wayland", "offscreen", ...).
  [[nodiscard]] std::string Driver() const;
  [[nodiscard]] SDL_Window* Handle() const { return _window; }

 private:
  Window() = default;
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  EventHandler _handler;
  bool _closeRequested = false;
  bool _vsync = false;
  // The last size and position seen while the window was neither maximized nor fullscreen.
  WindowPlacement _restored;
  void RememberRestored();
  // Drivers without input (offscreen) wait on this instead of polling SDL's queue.
  bool _noInput = false;
  std::uint32_t _wakeEvent = 0;
  std::atomic<bool> _closeAsked{false};
  std::mutex _wakeMutex;
  std::condition_variable _wakeCv;
  bool _woken = false;
};

}  // namespace tumbo
