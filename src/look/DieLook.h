#pragma once
// The die's look content, made by code: the render mesh with its tangent frame, the pips
// textures ("Textures/D6Pips": r = pip mask, g = ambient occlusion; "Textures/D6Pips_Normal":
// dimpled pips) in the die's 3 x 2 atlas, and the disabled-die material.
//
// Atlas and face frames are the die geometry's (engine/DieGeometry.h): value k in column
// (k-1) % 3, row (k-1) / 3; in a cell, a face point (s, t) along the face's uAxis / vAxis
// (-0.5..0.5 on a die of size 1) maps to u = (c + 0.5 + s) / 3, v = (r + 0.5 + t) / 2; v = 0 is
// the first texel row. The glass shader repeats the face table (assets/shaders/dice_common.glsl).

#include <memory>

#include "engine/DieGeometry.h"

namespace tumbo {

class Material;
class Mesh;
class Texture;

/// Resource paths of the two pips textures.
inline constexpr const char* kPipsTexturePath = "Textures/D6Pips";
inline constexpr const char* kPipsNormalPath = "Textures/D6Pips_Normal";

/// Texels per face of the finest pips textures.
inline constexpr int kMaxPipsCellSize = 512;
/// Registers both pips textures in Resources (made lazily on first load), `cellSize` texels per
/// face. Idempotent: the first registration stays.
void RegisterDiceTextures(int cellSize = kMaxPipsCellSize);
/// Makes the pips textures `cellSize` texels per face from now on; those already made take the
/// new size in place, so every material holding them follows (a window on a high-density
/// display shows more pixels than its size in points promised).
void ResizeDiceTextures(int cellSize);
/// Texels per face that look the same as the finest for a face drawn at most `facePixels` tall:
/// the power of two at least twice that (the mip chain filters it down like the finest), from 128
/// to kMaxPipsCellSize.
int PipsCellSizeFor(float facePixels);
/// The pip mask / occlusion atlas, `cellSize` texels per face (lazy).
std::shared_ptr<Texture> MakePipsTexture(int cellSize = kMaxPipsCellSize);
/// The tangent-space normal atlas of the dimpled pips (lazy).
std::shared_ptr<Texture> MakePipsNormalTexture(int cellSize = kMaxPipsCellSize);
/// Pip mask value (0..1) at a face point (s, t in -0.5..0.5) of face `value`; 1 inside a pip.
float PipCoverage(int value, float s, float t, float softness);

/// The geometry the die is drawn with: the physics' shape (size, rounding) with finer arcs.
DieGeometryDesc DieRenderGeometry();
/// The render mesh of a die geometry with tangents along the atlas u axis. The same mesh object
/// on every call with an equal shape.
std::shared_ptr<Mesh> DieRenderMesh(const DieGeometryDesc& desc = DieRenderGeometry());

/// The look of a die out of play: grey, see-through, shown without a shadow (the twin switches
/// shadow casting off). One shared material.
std::shared_ptr<Material> DisabledDieMaterial();

}  // namespace tumbo
