#pragma once
// The user's preferences for how the interface moves and how large it is: "Reduce motion"
// (screens fade instead of sliding, popups fade without zooming; the dice roll as ever) and the
// interface scale (100, 125 or 150 %: every control and text is drawn that much larger, and the
// screens lay out in a canvas that much smaller). Kept in the preferences; until the user first
// sets one, the settings file's ui.reduce_motion and ui.interface_scale give it. Made before the
// screens, which show them.

#include <string_view>

#include "platform/host/Component.h"
#include "platform/host/Event.h"

namespace tumbo {

class Scene;

class InterfacePreferences final : public Component {
 public:
  static constexpr std::string_view kObjectName = "InterfacePreferences";
  static constexpr std::string_view ReduceMotionKey = "ReduceMotion";
  /// The interface scale in per cent (an integer).
  static constexpr std::string_view InterfaceScaleKey = "InterfaceScale";

  /// Raised after a preference changed.
  Event<> OnChangedListener;

  /// The scene's preferences, or nullptr in a scene built without them (full motion, 100 %).
  static InterfacePreferences* Of(Scene& scene);
  /// Whether the scene's preferences ask for reduced motion (false without any).
  static bool ReducesMotion(Scene& scene);
  /// The scene's interface scale as a factor (1 without preferences).
  static float ScaleOf(Scene& scene);

  [[nodiscard]] bool ReduceMotion() const { return _reduceMotion; }
  void SetReduceMotion(bool on);

  /// Per cent, one of Settings::kInterfaceScales.
  [[nodiscard]] int InterfaceScale() const { return _interfaceScale; }
  /// `percent` must be one of Settings::kInterfaceScales (asserts otherwise).
  void SetInterfaceScale(int percent);
  /// The step after the current one, back to the first after the last.
  [[nodiscard]] int NextInterfaceScale() const;

  void OnCreated() override;

 private:
  friend class SceneObject;
  InterfacePreferences() = default;

  bool _reduceMotion = false;
  int _interfaceScale = 100;
};

}  // namespace tumbo
