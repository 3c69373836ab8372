#pragma once
// A small state machine of animations on the tween library, the stand-in for an engine's
// animation controller: named states, each with an animation that plays when the state is
// entered, and transitions between them fired by triggers and guarded by bool parameters.
//
//   animator.AddState("Closed", {});
//   animator.AddState("Open", [&](Scene& s) { return Tweens::NewSequence(s).Append(...); });
//   animator.AddTransition("Closed", "Open", Animator::StringToHash("TriggerPopup"));
//   animator.SetTrigger(Animator::StringToHash("TriggerPopup"));
//
// A trigger stays set until a transition out of the current state takes it (then it is
// cleared), so a trigger fired while no transition can take it waits for one; ResetTrigger
// clears it. Transitions are checked in the order they were added; a transition's bool
// conditions must all hold. Entering a state kills the animation of the state left. The state
// and the parameters are kept while the object is inactive (nothing resets them on activation).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/Component.h"
#include "platform/tween/Tween.h"

namespace tumbo {

class Animator final : public Component {
 public:
  /// Builds the animation of a state when it is entered; an empty handle for none.
  using Motion = std::function<Sequence(Scene& scene)>;

  /// The id of a parameter or trigger name (the same id for the same name).
  static int StringToHash(std::string_view name);

  /// Adds a state; the first state added is the initial one. Asserts that the name is new.
  void AddState(std::string name, Motion motion);
  /// A transition taken by `trigger` from `from` to `to` when every (bool id, value) holds.
  void AddTransition(std::string from, std::string to, int trigger, std::vector<std::pair<int, bool>> conditions = {});

  void SetTrigger(int id);
  void ResetTrigger(int id);
  [[nodiscard]] bool IsTriggerSet(int id) const;
  /// Setting a bool may let a waiting trigger through.
  void SetBool(int id, bool value);
  /// False for a bool never set.
  [[nodiscard]] bool GetBool(int id) const;

  [[nodiscard]] const std::string& CurrentState() const { return _current; }
  /// True while the current state's animation plays.
  [[nodiscard]] bool IsPlaying() const { return _playing.IsActive(); }

  void OnDestroyed() override;

 private:
  friend class SceneObject;
  Animator() = default;
  void Evaluate();
  void Enter(const std::string& state);

  struct Transition {
    std::string from, to;
    int trigger = 0;
    std::vector<std::pair<int, bool>> conditions;
  };
  std::map<std::string, Motion> _states;
  std::vector<Transition> _transitions;
  std::map<int, bool> _bools;
  std::vector<int> _triggers;
  std::string _current;
  Sequence _playing;
  bool _evaluating = false;
};

}  // namespace tumbo
