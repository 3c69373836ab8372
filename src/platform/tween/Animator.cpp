/*
 * Runs a state machine whose states may start a Sequence on entry. Setting a trigger or a bool
 * calls Evaluate, which takes transitions out of the current state until none fits, and Enter
 * swaps the playing animation for the new state's. Both states must exist before a transition
 * joins them.
 */
#include "platform/tween/Animator.h"

#include <algorithm>
#include <mutex>

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"

namespace tumbo {

int Animator::StringToHash(std::string_view name) {
  static std::map<std::string, int, std::less<>> ids;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  if (auto it = ids.find(name); it != ids.end()) return it->second;
  // Ids count up from 1 in the order names are first asked for (first name 1, second 2), so they
  // hold for one run and must not be stored.
  const int id = static_cast<int>(ids.size()) + 1;
  ids.emplace(std::string(name), id);
  return id;
}

void Animator::AddState(std::string name, Motion motion) {
  TUMBO_ASSERT(!_states.contains(name), "animator state '" + name + "' was added twice");
  // The first state becomes current without Enter, so its motion plays only if a transition leads
  // back to it.
  if (_current.empty()) _current = name;
  _states.emplace(std::move(name), std::move(motion));
}

void Animator::AddTransition(std::string from, std::string to, int trigger, std::vector<std::pair<int, bool>> conditions) {
  TUMBO_ASSERT(_states.contains(from) && _states.contains(to), "add both states before a transition between them");
  _transitions.push_back({std::move(from), std::move(to), trigger, std::move(conditions)});
}

void Animator::SetTrigger(int id) {
  if (!IsTriggerSet(id)) _triggers.push_back(id);
  Evaluate();
}

void Animator::ResetTrigger(int id) { std::erase(_triggers, id); }

bool Animator::IsTriggerSet(int id) const { return std::find(_triggers.begin(), _triggers.end(), id) != _triggers.end(); }

void Animator::SetBool(int id, bool value) {
  _bools[id] = value;
  Evaluate();
}

bool Animator::GetBool(int id) const {
  auto it = _bools.find(id);
  return it != _bools.end() && it->second;
}

void Animator::Evaluate() {
  // A state's motion may fire triggers itself: those are looked at by the loop below, not by a
  // nested evaluation.
  if (_evaluating) return;
  _evaluating = true;
  // At most 64 transitions per call, so motions that keep firing triggers around a loop of states
  // cannot hang the frame.
  for (int guard = 0; guard < 64; ++guard) {
    const Transition* taken = nullptr;
    for (const Transition& t : _transitions) {
      if (t.from != _current || !IsTriggerSet(t.trigger)) continue;
      if (std::all_of(t.conditions.begin(), t.conditions.end(), [this](auto& c) { return GetBool(c.first) == c.second; })) {
        taken = &t;
        break;
      }
    }
    if (!taken) break;
    // Cleared before Enter, so that a trigger the new motion sets again survives for the next
    // pass.
    ResetTrigger(taken->trigger);
    Enter(taken->to);
  }
  _evaluating = false;
}

void Animator::Enter(const std::string& state) {
  _playing.Kill();
  _current = state;
  const Motion& motion = _states.at(state);
  _playing = motion ? motion(GetScene()) : Sequence{};
}

void Animator::OnDestroyed() { _playing.Kill(); }

}  // namespace tumbo
