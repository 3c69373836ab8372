#pragma once
// The dice's sound: watches what the visual twins show while they play a roll back, turns the
// impacts and slides it finds into clips on the audio output's mixer, and owns the "Sound"
// switch (stored in the preferences, flipped by the customization screen's toggle and the M key).
//
// Nothing but the shown dice makes a sound: no control, no hidden zone, no button.
// Sounds are generated on a worker thread, only those the table can play (its dice's materials,
// its floor, the box's sides): when an output is attached, and again when the dice or the floor
// change to ones whose sounds are not made yet. An impact whose sounds are still being made
// waits for them. Without an output (tools, tests, no audio device) the component does nothing.

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/Component.h"
#include "platform/host/Event.h"
#include "sound/FloorSounds.h"
#include "sound/ImpactDetector.h"

namespace tumbo {

class AudioOutput;
class DiceController;
struct SoundBank;

class SoundController final : public Component {
 public:
  static constexpr std::string_view kObjectName = "SoundController";
  /// Preferences key of the switch: 1 on (also when absent), 0 off.
  static constexpr std::string_view SoundEnabledKey = "SOUND_ENABLED_KEY";

  /// Raised with the new state whenever the switch changes.
  Event<bool> OnSoundToggledListener;

  ~SoundController() override;

  /// Takes the output (closing any earlier one) and starts making the sounds off this thread.
  /// Volume from the settings (`audio.volume`), muted while the switch is off.
  void SetOutput(std::unique_ptr<AudioOutput> output);
  [[nodiscard]] AudioOutput* Output() const { return _output.get(); }
  /// Makes every sound the dice can make and blocks until they are made (offline rendering);
  /// false without an output.
  bool WaitUntilReady();

  [[nodiscard]] bool IsSoundOn() const { return _soundOn; }
  /// Sets and stores the switch; raises OnSoundToggled when it changed.
  void SetSoundOn(bool on);
  void ToggleSound() { SetSoundOn(!_soundOn); }

  /// Floor whose class answers the dice: the floor owner's active floor when the scene has one,
  /// else this name (default the stored active floor, or "WoodHard").
  void SetFloorName(std::string name) { _floorName = std::move(name); }
  [[nodiscard]] SurfaceClass FloorClass() const;

  /// Impacts sent to the mixer so far (each may sound as one or two clips).
  [[nodiscard]] std::uint64_t ImpactsPlayed() const { return _impactsPlayed; }
  /// Every impact found in the frames shown since the last roll started, sent or not (tests).
  [[nodiscard]] const std::vector<ImpactEvent>& RollImpacts() const { return _rollImpacts; }
  /// Frame of the current playback each of RollImpacts() was found in (0 = first shown frame).
  [[nodiscard]] const std::vector<int>& RollImpactFrames() const { return _rollImpactFrames; }

  void OnCreated() override;
  /// Listens to the M key when the scene has an interface.
  void OnFirstActive() override;
  void OnFixedUpdate(float dt) override;
  void OnDestroyed() override;

 private:
  friend class SceneObject;
  SoundController() = default;

  void OnRollStarted();
  /// The bank's parts (SoundBank::RingPart, ...) the table can play as it stands.
  [[nodiscard]] std::uint32_t PartsNeeded() const;
  /// Starts making those of `parts` not made or being made, unless a job is running.
  void MakeInBackground(std::uint32_t parts);
  /// Takes what a finished job made; with `wait`, waits for a running one.
  void CollectMade(bool wait);
  /// Makes sure `parts` can be played: waits for the job, makes what is still missing here.
  void MakeNow(std::uint32_t parts);
  void Play(const ImpactEvent& e);
  void Silence();
  [[nodiscard]] int MaterialOf(int slot) const;
  [[nodiscard]] float PanOf(const glm::vec3& position) const;

  DiceController* _dice = nullptr;
  std::unique_ptr<ImpactDetector> _detector;
  std::unique_ptr<AudioOutput> _output;
  /// Filled part by part: the worker writes only the parts of its job, the main thread and the
  /// mixer read only parts in _made.
  std::unique_ptr<SoundBank> _bank;
  /// Parts that can be played, and parts made or being made (main thread).
  std::uint32_t _made = 0;
  std::uint32_t _asked = 0;
  /// The running job; gives the parts it made.
  std::future<std::uint32_t> _making;
  int _stepsSinceNeedsCheck = 0;
  bool _soundOn = true;
  std::string _floorName;
  std::array<std::int32_t, ImpactDetector::kMaxDice> _playedFrames{};
  std::array<bool, ImpactDetector::kMaxDice> _sliding{};
  int _frame = 0;
  std::uint32_t _variant = 0;
  std::uint64_t _impactsPlayed = 0;
  std::vector<ImpactEvent> _events;
  std::vector<ImpactEvent> _rollImpacts;
  std::vector<int> _rollImpactFrames;
};

/// Adds the "SoundController" object (after the dice table, so it reads the twins' poses after
/// they moved in a step).
SoundController& AddSoundController(class Scene& scene);

}  // namespace tumbo
