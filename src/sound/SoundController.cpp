/*
 * Turns the dice's played-back frames into mixer calls. Each fixed step gathers the poses of dice
 * that showed a new frame, hands them to the detector, plays each impact as one-shot clips and
 * keeps one rasp loop per sliding die. Clips are made part by part, tracked by two bit masks:
 * _asked for parts made or under way, _made for parts ready to play. At most one background job
 * runs at a time, and whatever an impact finds missing is made on the calling thread.
 */
#include "sound/SoundController.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/DiceController.h"
#include "engine/DieSimulation.h"
#include "engine/PhysicsDie.h"
#include "engine/PhysicsDieVisual.h"
#include "engine/RollingArea.h"
#include "look/DiceSetController.h"
#include "look/FloorCustomizationController.h"
#include "look/Floors.h"
#include "platform/audio/AudioOutput.h"
#include "platform/host/Scene.h"
#include "platform/host/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Material.h"
#include "platform/settings/Settings.h"
#include "platform/ui/UiSystem.h"
#include "sound/SoundBank.h"

namespace tumbo {
namespace {

// Loudness of an impact by its speed: about -25 dB at the threshold, full at 12 units per second
// (a throw lands at 10 to 25), a little more above.
float Loudness(float speed) { return std::min(1.3f, std::pow(std::max(speed, 0.0f) / 12.0f, 0.9f)); }

// How much of the die's own ring comes through on each surface class (cloth swallows most).
constexpr float kRingOn[kSurfaceClassCount] = {0.55f, 0.18f, 0.8f, 0.6f, 0.45f};
// Indexed by SurfaceClass like kRingOn; both are multiplied by the impact's loudness and sound
// together.
constexpr float kSurfaceGain[kSurfaceClassCount] = {0.6f, 0.45f, 0.5f, 0.4f, 0.35f};
constexpr float kRaspGain[kFloorClassCount] = {0.16f, 0.06f, 0.16f, 0.12f};
// Fixed steps between two looks at which sounds the table needs.
constexpr int kNeedsCheckSteps = 15;
// Sliding faster than this is a full rasp.
constexpr float kFullRaspSpeed = 8.0f;
// At this speed the rasp is at 0.4 / 8 = 5% of its full gain, so a loop enters and leaves almost
// unheard.
constexpr float kMinRaspSpeed = 0.4f;

}  // namespace

SoundController::~SoundController() {
  // The audio thread borrows the bank's clips, the worker writes them: both stop before they go.
  _output.reset();
  // wait() needs a valid future; before the first job, or once get() has taken the result, there
  // is none.
  if (_making.valid()) _making.wait();
}

void SoundController::OnCreated() {
  Scene& scene = GetScene();
  _dice = scene.FindComponent<DiceController>(DiceController::kObjectName);
  _soundOn = Prefs::GetInt(SoundEnabledKey, 1) != 0;
  _floorName = Prefs::GetString(FloorCustomizationController::ActiveFloorKey, kDefaultFloorName);
  NaturalnessScene shown;
  if (SceneObject* area = scene.Find(RollingArea::kObjectName)) shown = RollingArea::MeasuredScene(*area);
  _detector = std::make_unique<ImpactDetector>(shown);
  if (_dice) _dice->OnRollStartedListener.Subscribe(*this, [this] { OnRollStarted(); });
}

void SoundController::OnFirstActive() {
  if (auto* ui = GetScene().GetSystem<UiSystem>())
    ui->OnKeyPressedListener.Subscribe(*this, [this](Key key) {
      if (key == Key::M) ToggleSound();
    });
}

void SoundController::OnDestroyed() {
  _output.reset();
  // The job holds a plain pointer to the bank, so it has to end before the bank is freed.
  if (_making.valid()) _making.wait();
  _bank.reset();
  _made = _asked = 0;
}

// A null output only closes the earlier one. The bank outlives a change of output, so parts
// already made are not made again.
void SoundController::SetOutput(std::unique_ptr<AudioOutput> output) {
  _output = std::move(output);
  if (!_output) return;
  _output->GetMixer().SetVolume(Settings::Current().audioVolume);
  _output->GetMixer().SetMuted(!_soundOn);
  if (!_bank) _bank = std::make_unique<SoundBank>();
  MakeInBackground(PartsNeeded());
}

bool SoundController::WaitUntilReady() {
  if (!_output) return false;
  MakeNow(SoundBank::kAllParts);
  return true;
}

// Bit p stands for bank part p. With four die materials, plain dice set bit 0 and a floor of class
// 2 sets bit 4 + 2 = 6 for its surface.
std::uint32_t SoundController::PartsNeeded() const {
  const SurfaceClass floor = FloorClass();
  std::uint32_t parts = 1u << SoundBank::SurfacePart(floor) | 1u << SoundBank::SurfacePart(SurfaceClass::Rim);
  // There are fewer rasps than surface classes; the clamp keeps the bit on a rasp part, and
  // OnFixedUpdate clamps the same way, so it plays the rasp asked for here.
  parts |= 1u << SoundBank::RaspPart(static_cast<SurfaceClass>(std::min(static_cast<int>(floor), kFloorClassCount - 1)));
  // Every slot the set has, shown or not: a die added just before a roll finds its ring made.
  for (int slot = 0; slot < ImpactDetector::kMaxDice; ++slot) parts |= 1u << SoundBank::RingPart(MaterialOf(slot));
  return parts;
}

// While a job is pending the request is dropped, not queued; _asked stays unchanged, so a later
// check asks again. Asking for 0b0111 with 0b0011 already asked starts a job for 0b0100 only.
void SoundController::MakeInBackground(std::uint32_t parts) {
  parts &= ~_asked;
  if (!parts || !_bank || _making.valid()) return;
  _asked |= parts;
  // Bank pointer and mask are captured by value: the worker reads no member of the controller, and
  // the masks stay with the main thread.
  _making = std::async(std::launch::async, [bank = _bank.get(), parts] {
    for (int part = 0; part < SoundBank::kParts; ++part)
      if (parts & (1u << part)) bank->Make(part);
    return parts;
  });
}

// get() leaves the future invalid, which is what allows MakeInBackground to start another job. The
// zero timeout merely polls, so a step does not stall on a running job.
void SoundController::CollectMade(bool wait) {
  if (!_making.valid()) return;
  if (wait || _making.wait_for(std::chrono::seconds(0)) == std::future_status::ready) _made |= _making.get();
}

// Waits for the whole job even if it makes other parts, so this thread and the worker never write
// to the bank together. The first test keeps the usual case, everything made, free of waiting.
void SoundController::MakeNow(std::uint32_t parts) {
  if ((_made & parts) == parts || !_bank) return;
  CollectMade(true);
  for (int part = 0; part < SoundBank::kParts; ++part) {
    const std::uint32_t bit = 1u << part;
    if (!(parts & bit) || (_made & bit)) continue;
    _bank->Make(part);
    _made |= bit;
    // Marked as asked too, or a background job would later rewrite clips the mixer may be playing.
    _asked |= bit;
  }
}

void SoundController::SetSoundOn(bool on) {
  if (on == _soundOn) return;
  _soundOn = on;
  Prefs::SetInt(SoundEnabledKey, on ? 1 : 0);
  if (_output) {
    // The loops are stopped here because OnFixedUpdate returns before its loop code while the
    // switch is off.
    if (!on) Silence();
    _output->GetMixer().SetMuted(!on);
  }
  OnSoundToggledListener.Invoke(on);
}

SurfaceClass SoundController::FloorClass() const {
  std::string name = _floorName;
  if (auto* floors = GetScene().FindComponent<FloorCustomizationController>(FloorCustomizationController::kObjectName))
    if (const auto& m = floors->GetActiveFloorSetting().material) name = m->Name();
  // A floor name without a known class sounds like wood.
  return FloorClassOf(name).value_or(SurfaceClass::Wood);
}

int SoundController::MaterialOf(int slot) const {
  auto* sets = GetScene().FindComponent<DiceSetController>(DiceSetController::kObjectName);
  if (!sets || !sets->GetActiveDiceSet()) return 0;
  const auto& materials = sets->GetActiveDiceSet()->diceMaterials;
  if (slot < 0 || slot >= static_cast<int>(materials.size()) || !materials[static_cast<std::size_t>(slot)]) return 0;
  return std::clamp(static_cast<int>(materials[static_cast<std::size_t>(slot)]->effect), 0, kDieMaterialCount - 1);
}

// At z = 5.5 the pan is 0.5 * 0.6 = 0.3; from 11 outwards it stays at 0.6.
float SoundController::PanOf(const glm::vec3& position) const {
  // The camera looks down with screen-right along +z; keep the image narrow.
  return std::clamp(position.z / 11.0f, -1.0f, 1.0f) * 0.6f;
}

void SoundController::OnRollStarted() {
  if (_output) MakeInBackground(PartsNeeded());
  // Old poses must not be compared with the new roll's first ones, or the jump between them could
  // pass for motion.
  _detector->Reset();
  _playedFrames.fill(0);
  _frame = 0;
  _rollImpacts.clear();
  _rollImpactFrames.clear();
}

// Stops only the loops; strikes already playing ring out.
void SoundController::Silence() {
  if (!_output) return;
  for (int d = 0; d < ImpactDetector::kMaxDice; ++d)
    if (_sliding[static_cast<std::size_t>(d)]) _output->GetMixer().SetLoop(d, nullptr, 0.0f);
  _sliding.fill(false);
}

void SoundController::OnFixedUpdate(float /*dt*/) {
  if (!_dice) return;
  if (_output) {
    CollectMade(false);
    // Now and then is soon enough: a dice set or floor is chosen on another screen, well before
    // the roll that plays it.
    if (++_stepsSinceNeedsCheck >= kNeedsCheckSteps) {
      _stepsSinceNeedsCheck = 0;
      MakeInBackground(PartsNeeded());
    }
  }

  // Which dice showed a new frame of their recording in this step (the twins moved before us).
  std::array<bool, ImpactDetector::kMaxDice> shown{};
  std::array<ShownPose, ImpactDetector::kMaxDice> poses{};
  bool any = false;
  const auto& all = _dice->Dice();
  for (std::size_t slot = 0; slot < all.size() && slot < shown.size(); ++slot) {
    PhysicsDie* die = all[slot];
    const auto& simulation = die ? die->GetSimulation() : nullptr;
    // An unchanged frame count means the same picture is still shown; feeding it again would look
    // like a die that had stopped.
    if (!simulation || simulation->SimulatedFramesCount() == _playedFrames[slot]) {
      // Not playing (or its playback ended): a die that jumps to its place must not sound.
      if (!simulation) _detector->Reset(static_cast<int>(slot));
      continue;
    }
    _playedFrames[slot] = simulation->SimulatedFramesCount();
    shown[slot] = true;
    poses[slot] = {die->visual->transform().Position(), die->visual->transform().Rotation()};
    any = true;
  }
  if (!any) {
    // _frame does not advance here, so impact frame numbers count only steps in which some die
    // showed a new frame.
    Silence();
    return;
  }
  std::array<float, ImpactDetector::kMaxDice> slide{};
  _events.clear();
  _detector->Feed(shown, poses, _events, slide);
  // Impacts are recorded even when muted or without an output; Play does its own checks.
  for (const ImpactEvent& e : _events) {
    _rollImpacts.push_back(e);
    _rollImpactFrames.push_back(_frame);
    Play(e);
  }
  ++_frame;

  if (!_output || !_bank || !_soundOn) return;
  const SurfaceClass floor = FloorClass();
  const int cls = std::min(static_cast<int>(floor), kFloorClassCount - 1);
  for (int d = 0; d < ImpactDetector::kMaxDice; ++d) {
    const float speed = shown[static_cast<std::size_t>(d)] ? slide[static_cast<std::size_t>(d)] : 0.0f;
    const bool sliding = speed > kMinRaspSpeed;
    // A die that has just stopped sliding gets one last call with gain 0, then is left alone until
    // it slides again.
    if (!sliding && !_sliding[static_cast<std::size_t>(d)]) continue;
    if (sliding) MakeNow(1u << SoundBank::RaspPart(static_cast<SurfaceClass>(cls)));
    // A speed of 4 on floor class 0 gives 0.16 * 4 / 8 = 0.08.
    const float gain = sliding ? kRaspGain[cls] * std::min(1.0f, speed / kFullRaspSpeed) : 0.0f;
    _output->GetMixer().SetLoop(d, &_bank->rasps[static_cast<std::size_t>(cls)], gain, PanOf(poses[static_cast<std::size_t>(d)].position));
    _sliding[static_cast<std::size_t>(d)] = sliding;
  }
}

void SoundController::Play(const ImpactEvent& e) {
  if (!_output || !_bank || !_soundOn) return;
  Mixer& mixer = _output->GetMixer();
  const int layer = SoundBank::LayerFor(e.speed);
  const float loud = Loudness(e.speed);
  const float pan = PanOf(e.position);
  // One step per impact, shared by all its clips: 0, 1, 2, 0 and so on.
  const auto variant = static_cast<std::size_t>(_variant++ % SoundBank::kVariants);
  auto ring = [&](int slot, float gain) {
    const int material = MaterialOf(slot);
    MakeNow(1u << SoundBank::RingPart(material));
    mixer.Play(_bank->rings[static_cast<std::size_t>(material)][static_cast<std::size_t>(layer)][variant], gain, pan);
  };
  SurfaceClass surface = SurfaceClass::Rim;
  switch (e.surface) {
    case ImpactSurface::Floor:
      surface = FloorClass();
      break;
    case ImpactSurface::Wall:
    case ImpactSurface::Lid:
      break;
    case ImpactSurface::Die:
      // Two small hard bodies: both ring, no surface.
      ring(e.die, 0.45f * loud);
      ring(e.otherDie, 0.45f * loud);
      // Counted once, though two rings were sent.
      ++_impactsPlayed;
      return;
  }
  const auto s = static_cast<std::size_t>(surface);
  // Must come before the clip is read below; it may block this step while the part is made.
  MakeNow(1u << SoundBank::SurfacePart(surface));
  // At speed 12 loudness is 1, so class 0 gets a ring of 0.55 and a surface of 0.6.
  ring(e.die, kRingOn[s] * loud);
  mixer.Play(_bank->surfaces[s][static_cast<std::size_t>(layer)][variant], kSurfaceGain[s] * loud, pan);
  ++_impactsPlayed;
}

SoundController& AddSoundController(Scene& scene) {
  return scene.CreateObject(std::string(SoundController::kObjectName)).AddComponent<SoundController>();
}

}  // namespace tumbo
