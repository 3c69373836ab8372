#pragma once
// The user's motion preference for the interface: "Reduce motion" (screens fade instead of
// sliding, popups fade without zooming; the dice roll as ever). Kept in the preferences; until the
// user first sets it, the settings file's ui.reduce_motion gives it. Made before the screens, which
// show it.

#include <string_view>

#include "platform/host/Component.h"
#include "platform/host/Event.h"

namespace tumbo {

class Scene;

class InterfacePreferences final : public Component {
 public:
  static constexpr std::string_view kObjectName = "InterfacePreferences";
  static constexpr std::string_view ReduceMotionKey = "ReduceMotion";

  /// Raised after the preference changed.
  Event<> OnChangedListener;

  /// The scene's preferences, or nullptr in a scene built without them (full motion).
  static InterfacePreferences* Of(Scene& scene);
  /// Whether the scene's preferences ask for reduced motion (false without any).
  static bool ReducesMotion(Scene& scene);

  [[nodiscard]] bool ReduceMotion() const { return _reduceMotion; }
  void SetReduceMotion(bool on);

  void OnCreated() override;

 private:
  friend class SceneObject;
  InterfacePreferences() = default;

  bool _reduceMotion = false;
};

}  // namespace tumbo
