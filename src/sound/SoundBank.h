#pragma once
// Every sound the dice make, synthesized by code (no sample files): a die's own ring per
// material, the answer of each surface class, and the rasp of a die sliding on each floor class.
// Each impact sound comes in kLayers brightness layers (harder hits excite higher modes) and
// kVariants slightly detuned variants, so a run of hits never repeats one sample. Every clip
// peaks at 1; loudness is the player's gain.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "sound/FloorSounds.h"

namespace tumbo {

/// The four die materials, in the order of the dice effects (plain, shiny, glass, glow).
inline constexpr int kDieMaterialCount = 4;

struct SoundBank {
  static constexpr int kLayers = 4;
  static constexpr int kVariants = 3;
  using Layers = std::array<std::array<AudioClip, kVariants>, kLayers>;

  /// The ring of a small hard cube struck, by material.
  std::array<Layers, kDieMaterialCount> rings;
  /// The surface's own answer to a die landing on it, by SurfaceClass.
  std::array<Layers, kSurfaceClassCount> surfaces;
  /// A loop of one second: the rasp of a die sliding on a floor class (walls and lid have none).
  std::array<AudioClip, kFloorClassCount> rasps;

  /// The bank is made in parts, each on its own: the rings of one material, the answers of one
  /// surface class, the rasp of one floor class (numbered in that order). A part's clips are the
  /// same whichever parts were made before it.
  static constexpr int kParts = kDieMaterialCount + kSurfaceClassCount + kFloorClassCount;
  static constexpr std::uint32_t kAllParts = (1u << kParts) - 1;
  [[nodiscard]] static constexpr int RingPart(int material) { return material; }
  [[nodiscard]] static constexpr int SurfacePart(SurfaceClass surface) {
    return kDieMaterialCount + static_cast<int>(surface);
  }
  [[nodiscard]] static constexpr int RaspPart(SurfaceClass floor) {
    return kDieMaterialCount + kSurfaceClassCount + static_cast<int>(floor);
  }

  /// Makes the clips of part `part` (0 to kParts - 1), writing nothing else. One to four
  /// milliseconds: off the main thread wherever it can be.
  void Make(int part);
  /// Builds every clip (deterministic: the same bank on every run). Takes tens of milliseconds;
  /// call it off the main thread.
  [[nodiscard]] static std::shared_ptr<const SoundBank> Generate();
  /// Brightness layer for an impact of `speed` units per second.
  [[nodiscard]] static int LayerFor(float speed);
};

}  // namespace tumbo
