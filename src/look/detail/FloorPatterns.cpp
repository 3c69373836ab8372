/*
 * Computes the look of 24 floor materials, one texture point at a time. Each pattern scales u and
 * v to its own cells or threads, mixes shapes with seeded noise, and returns a light detail
 * colour, a gloss factor and a height. Planks serves the three board floors and Weave serves linen
 * and denim; the others stand alone. FloorRecipes at the end pairs each pattern with its names,
 * colour and surface values. The patterns keep no state, so points may be computed in any order
 * and on several threads.
 */
#include "look/detail/FloorPatterns.h"

#include <algorithm>
#include <cmath>

#include "look/detail/Noise.h"

namespace tumbo::detail {
namespace {

using noise::Cellular;
using noise::Fbm;
using noise::Rand;
using noise::Value;

constexpr float kTau = 6.2831853f;

// Stays in 0..1 for negative input too: -0.25 gives 0.75.
float Fract(float x) { return x - std::floor(x); }
float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
// Eased step from 0 at e0 to 1 at e1. The edges may be given in falling order, which many patterns
// use to get 1 near a feature and 0 away from it: Smooth(0.25, 0.1, x) is 1 up to 0.1, 0.5 at
// 0.175 and 0 from 0.25. They must differ, or the division is by zero.
float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
glm::vec3 Grey(float g) { return glm::vec3(g); }
// Does not clamp t, so callers pass a weight already in 0..1.
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }

/// Boards running along u, `across` boards per tile in v, each with one joint along it.
FloorSample Planks(float u, float v, int across, int ringFreq, float figure, std::uint32_t seed, float contrast) {
  float fv = v * static_cast<float>(across);
  int board = static_cast<int>(std::floor(fv));
  // Position across the board, 0 at one long edge and 1 at the other.
  float inBoard = fv - static_cast<float>(board);
  // Each board is cut from its own piece: its own offset, tone and joint.
  float offset = Rand(board, 0, seed);
  float tone = Rand(board, 1, seed);
  float joint = Rand(board, 2, seed);
  float uu = Fract(u + offset);
  // The joint splits the board into two pieces with their own tone. The piece changes at the joint
  // and again where uu wraps from 1 to 0, so both places need a seam.
  int piece = uu < joint ? 0 : 1;
  float pieceTone = Rand(board, 3 + piece, seed);
  // Moves each piece to its own stretch of the warp noise, so neighbours do not bend alike: board
  // 0 starts at 0 and 3.7, board 1 at 7.31 and 11.01. With seven boards the highest value used is
  // about 48, still inside the noise period of 64.
  float by = static_cast<float>(board) * 7.31f + static_cast<float>(piece) * 3.7f;
  // Growth rings run along the board; slow waves along its length bend them.
  float warp = Fbm(u * 2.0f, by + inBoard * 0.8f, 2, 64, 4, seed + 11u) - 0.5f;
  // One full sine turn along the board bows the rings; pieceTone shifts its phase so that the
  // pieces bow at different places.
  float arch = std::sin((uu + pieceTone) * kTau) * 0.04f * figure;
  // Counts rings across the board: with ringFreq 16 the 0.6 factor gives about 9.6 of them. The
  // pieceTone term only shifts where the count starts.
  float ringCoord = (inBoard * 0.6f + warp * 0.12f * figure + arch + pieceTone * 5.0f) * static_cast<float>(ringFreq);
  float rings = Fract(ringCoord);
  // The dark late part of a ring climbs from 0.7 to 0.92 and is back to 0 at 1: at 0.81 it is 0.5.
  float late = Smooth(0.7f, 0.92f, rings) * (1.0f - Smooth(0.92f, 1.0f, rings));
  float early = Smooth(0.0f, 0.6f, rings);
  // Pores and fibres: noise stretched far along the board.
  float fibre = Fbm(u * 4.0f, v * 256.0f, 4, 256, 3, seed + 23u);
  float pores = Value(u * 48.0f, v * 512.0f, 48, 512, seed + 29u);
  float g = 0.82f + 0.14f * (tone - 0.5f) + 0.08f * (pieceTone - 0.5f);
  g -= contrast * (0.20f * late + 0.05f * early + 0.10f * (fibre - 0.5f) + 0.08f * Smooth(0.75f, 1.0f, pores));
  // Seams: a narrow dark groove between boards and at each board's joint.
  float seamV = std::min(inBoard, 1.0f - inBoard) / static_cast<float>(across);
  float ju = std::min(std::abs(uu - joint), std::min(uu, 1.0f - uu));
  // 0 in the middle of a groove and 1 on the wood; the smaller value wins where two grooves meet.
  float seam = std::min(Smooth(0.0f, 0.0025f, seamV), Smooth(0.0f, 0.0025f, ju));
  FloorSample s;
  glm::vec3 wood(g, g * 0.98f, g * 0.955f);
  s.color = Lerp(wood * 0.45f, wood, seam);
  s.gloss = (0.75f + 0.25f * seam - 0.2f * late) * (0.85f + 0.3f * (fibre - 0.5f));
  // The groove is by far the deepest feature; late rings and pores only dent the surface slightly.
  s.height = 0.0012f * seam - 0.00015f * late - 0.0001f * pores;
  return s;
}

// The three board floors differ only in these numbers. Oak has the fewest and widest boards with
// the strongest figure; walnut has the narrowest boards, the densest rings and the weakest
// contrast.
FloorSample WoodHard(float u, float v) { return Planks(u, v, 6, 16, 1.6f, 1u, 0.8f); }
FloorSample WoodOak(float u, float v) { return Planks(u, v, 5, 11, 2.4f, 2u, 1.1f); }
FloorSample WoodWalnut(float u, float v) { return Planks(u, v, 7, 22, 1.2f, 3u, 0.7f); }

FloorSample Parquet(float u, float v) {
  // Herringbone: blocks of 4 x 1 laid alternately along the two diagonals.
  const float n = 8.0f;
  float x = u * n, y = v * n;
  // Turns the grid by 45 degrees: a picks the lane and the position across it, b the position
  // along it.
  float a = x + y, b = x - y;
  int col = static_cast<int>(std::floor(a / 2.0f));
  bool flip = (col & 1) != 0;
  float along = flip ? b : -b;
  // Position across a lane, from 0 to 2: at u = v = 0.1, a is 1.6, so the lane is 0 and acr is
  // 1.6.
  float acr = Fract(a / 2.0f) * 2.0f;
  // Blocks are 4 long. The extra 1 in flipped lanes staggers their ends against the neighbouring
  // lanes.
  float blk = std::floor((along + (flip ? 1.0f : 0.0f)) / 4.0f);
  float inLen = Fract((along + (flip ? 1.0f : 0.0f)) / 4.0f);
  float tone = Rand(col, static_cast<int>(blk), 41u);
  const int P = 16;
  float grain = Fbm(inLen * 32.0f + tone * 7.0f, acr * 2.0f, P * 2, 3, 43u);
  float stripes = 0.5f + 0.5f * std::sin((acr * 6.0f + grain * 5.0f) * kTau * 0.5f);
  // acr is measured in grid units, but inLen is a fraction of a block 4 long, so its 0.02 means
  // 0.08 grid units.
  float seam = std::min(Smooth(0.0f, 0.06f, std::min(acr, 2.0f - acr)), Smooth(0.0f, 0.02f, std::min(inLen, 1.0f - inLen)));
  float g = 0.78f + 0.18f * (tone - 0.5f) - 0.12f * stripes - 0.06f * grain;
  FloorSample s;
  s.color = Lerp(Grey(0.3f), glm::vec3(g, g * 0.98f, g * 0.95f), seam);
  s.gloss = 0.5f + 0.5f * seam;
  s.height = 0.003f * seam;
  return s;
}

FloorSample Bamboo(float u, float v) {
  const int strips = 10;
  float fv = v * strips;
  int strip = static_cast<int>(std::floor(fv));
  float in = fv - static_cast<float>(strip);
  float off = Rand(strip, 0, 51u);
  // Three nodes per strip and tile; the random offset keeps those of neighbouring strips from
  // lining up.
  float uu = Fract(u * 3.0f + off);
  // A narrow bell around the middle of the segment: 1 at uu = 0.5 and about 0.37 at 0.525. It
  // darkens the colour and raises the surface.
  float node = std::exp(-std::pow((uu - 0.5f) * 40.0f, 2.0f));
  // Each strip reads 4 noise cells and the next starts 9 further on, so strips do not share
  // fibres: strip 0 uses 0 to 4, strip 1 uses 9 to 13.
  float fibre = Fbm(u * 96.0f, in * 4.0f + static_cast<float>(strip) * 9.0f, 96, 2, 53u);
  float edge = Smooth(0.0f, 0.06f, std::min(in, 1.0f - in));
  float g = 0.84f + 0.08f * (Rand(strip, 1, 51u) - 0.5f) - 0.08f * fibre - 0.18f * node;
  FloorSample s;
  s.color = Lerp(Grey(0.45f), glm::vec3(g, g * 0.97f, g * 0.9f), edge);
  s.gloss = 0.6f + 0.4f * edge;
  s.height = 0.003f * edge + 0.0015f * node + 0.0003f * fibre;
  return s;
}

FloorSample Felt(float u, float v) {
  float fine = Fbm(u * 128.0f, v * 128.0f, 128, 3, 61u);
  float mid = Fbm(u * 16.0f, v * 16.0f, 16, 3, 62u);
  FloorSample s;
  float g = 0.86f + 0.12f * (fine - 0.5f) + 0.06f * (mid - 0.5f);
  s.color = Grey(g);
  s.gloss = 0.3f;
  // Only the fine fibres make relief; the broader mottling affects the colour alone.
  s.height = 0.0008f * fine;
  return s;
}

FloorSample Velvet(float u, float v) {
  // Crushed pile: broad swirls where the nap lies differently.
  float crush = Fbm(u * 6.0f, v * 6.0f, 6, 4, 71u);
  float fine = Fbm(u * 160.0f, v * 160.0f, 160, 2, 72u);
  FloorSample s;
  float g = 0.70f + 0.35f * Smooth(0.3f, 0.7f, crush) + 0.05f * fine;
  // The terms above can add up to 1.10, so the tone is capped at 1.
  s.color = Grey(std::min(g, 1.0f));
  s.gloss = 0.4f + 0.6f * crush;
  s.height = 0.002f * crush + 0.0004f * fine;
  return s;
}

FloorSample Cork(float u, float v) {
  auto c = Cellular(u * 140.0f, v * 140.0f, 140, 81u, 1.0f);
  float speck = Value(u * 200.0f, v * 200.0f, 200, 82u);
  // f2 - f1 is 0 on the border between two cells, which draws a dark line around each granule that
  // is gone at a difference of 0.12. The cell's id gives the granule its tone.
  float g = 0.72f + 0.3f * (c.id - 0.5f) - 0.25f * Smooth(0.12f, 0.0f, c.f2 - c.f1) - 0.1f * Smooth(0.7f, 1.0f, speck);
  FloorSample s;
  s.color = glm::vec3(g, g * 0.97f, g * 0.92f);
  s.gloss = 0.25f;
  s.height = 0.0015f * c.f1 - 0.001f * Smooth(0.7f, 1.0f, speck);
  return s;
}

FloorSample Marble(float u, float v) {
  // Veins follow bands of a sine bent by fractal noise; soft wide ones and a few fine ones.
  float w = Fbm(u * 3.0f, v * 3.0f, 3, 6, 91u);
  float w2 = Fbm(u * 5.0f, v * 5.0f, 5, 5, 92u);
  // Veins lie where the sine crosses zero. The absolute value repeats every half turn, so the
  // whole-number factors on u and v still meet at the tile's edges.
  float band = std::abs(std::sin((u * 2.0f + v + w * 2.6f) * kTau * 0.5f));
  float fine = std::abs(std::sin((u * 3.0f - v * 2.0f + w2 * 3.0f) * kTau * 0.5f));
  // The power sets the width: at band 0.1, 0.9 cubed is 0.73 but 0.9 to the 24th is only 0.08. The
  // sum is a soft, wide vein with a sharp core.
  float vein = 0.5f * std::pow(1.0f - band, 3.0f) + 0.5f * std::pow(1.0f - band, 24.0f);
  float thin = std::pow(1.0f - fine, 30.0f);
  float cloud = Fbm(u * 8.0f, v * 8.0f, 8, 4, 93u);
  FloorSample s;
  float g = 0.96f - 0.06f * cloud - 0.30f * vein - 0.22f * thin;
  s.color = glm::vec3(g, g * 0.995f, g * 1.01f);
  s.gloss = 1.0f;
  s.height = -0.0002f * (vein + thin);
  return s;
}

FloorSample Granite(float u, float v) {
  auto c = Cellular(u * 220.0f, v * 220.0f, 220, 101u, 1.0f);
  // Cells twice the size decide the mineral, while the small ones vary the tone inside it. With
  // ids spread evenly, about 18% of the large cells are dark, 12% quartz and 10% pink.
  auto big = Cellular(u * 110.0f, v * 110.0f, 110, 102u, 1.0f);
  float g = 0.55f + 0.35f * (c.id - 0.5f);
  if (big.id > 0.82f) g = 0.18f + 0.1f * c.id;        // dark crystals
  else if (big.id < 0.12f) g = 0.95f;                 // quartz
  float pink = big.id > 0.55f && big.id < 0.65f ? 1.0f : 0.0f;
  FloorSample s;
  s.color = glm::vec3(std::min(g + 0.08f * pink, 1.0f), g, g * (1.0f - 0.05f * pink));
  s.gloss = 0.9f;
  s.height = 0.0002f * c.f1;
  return s;
}

FloorSample Slate(float u, float v) {
  const int P = 4;
  float layers = Fbm(u * P * 0.5f * 2, v * P * 4, P * 4, 5, 111u);
  float cleft = Fbm(u * 12.0f, v * 12.0f, 12, 4, 112u);
  // Cuts the smooth noise into flat steps like split layers: 0.55 becomes 3 / 6 = 0.5. The steps
  // carry most of the height, so their edges show as ledges.
  float terr = std::floor(layers * 6.0f) / 6.0f;
  FloorSample s;
  float g = 0.66f + 0.24f * (cleft - 0.5f) + 0.1f * (terr - 0.5f);
  s.color = glm::vec3(g * 0.97f, g, g * 1.04f);
  s.gloss = 0.45f + 0.3f * cleft;
  s.height = 0.006f * terr + 0.002f * cleft;
  return s;
}

FloorSample Concrete(float u, float v) {
  float blotch = Fbm(u * 5.0f, v * 5.0f, 5, 5, 121u);
  float fine = Fbm(u * 128.0f, v * 128.0f, 128, 2, 122u);
  auto pores = Cellular(u * 60.0f, v * 60.0f, 60, 123u, 1.0f);
  // Only cells with an id above 0.85, roughly one in seven, hold a pore. It is full depth within
  // 0.1 cell of its centre and gone at 0.25.
  float pore = pores.id > 0.85f ? Smooth(0.25f, 0.1f, pores.f1) : 0.0f;
  FloorSample s;
  float g = 0.82f + 0.14f * (blotch - 0.5f) + 0.08f * (fine - 0.5f) - 0.35f * pore;
  s.color = Grey(g);
  s.gloss = 0.35f;
  s.height = 0.001f * fine - 0.002f * pore;
  return s;
}

FloorSample Terrazzo(float u, float v) {
  auto c = Cellular(u * 22.0f, v * 22.0f, 22, 131u, 1.0f);
  auto small = Cellular(u * 70.0f, v * 70.0f, 70, 132u, 1.0f);
  // Cells with an id of 0.35 or less stay empty, so the darkest chip colour below covers ids from
  // 0.35 to 0.55.
  float chip = Smooth(0.2f, 0.12f, c.f1) * (c.id > 0.35f ? 1.0f : 0.0f);
  float fleck = Smooth(0.22f, 0.12f, small.f1) * (small.id > 0.6f ? 1.0f : 0.0f);
  glm::vec3 base(0.93f, 0.92f, 0.9f);
  glm::vec3 chipColor = c.id < 0.55f ? glm::vec3(0.35f) : c.id < 0.75f ? glm::vec3(0.78f, 0.62f, 0.55f) : glm::vec3(0.55f, 0.6f, 0.62f);
  FloorSample s;
  // Flecks go on last and at 70%, so they also show on top of the larger chips.
  s.color = Lerp(Lerp(base, chipColor, chip), glm::vec3(0.2f), fleck * 0.7f);
  s.gloss = 1.0f;
  // Ground flat: chips and base share one level, so the pattern adds no relief.
  s.height = 0.0f;
  return s;
}

FloorSample Leather(float u, float v) {
  auto c = Cellular(u * 80.0f, v * 80.0f, 80, 141u, 0.95f);
  // Creases follow the borders between cells, where the two nearest points are equally far; the
  // cell interiors become the grain.
  float crease = Smooth(0.09f, 0.0f, c.f2 - c.f1);
  float tone = Fbm(u * 6.0f, v * 6.0f, 6, 4, 142u);
  FloorSample s;
  float g = 0.84f + 0.14f * (tone - 0.5f) - 0.22f * crease;
  s.color = glm::vec3(g, g * 0.98f, g * 0.96f);
  s.gloss = 0.8f - 0.5f * crease;
  // The crease cuts in while f1 raises the surface away from the cell's centre, so the middle of
  // each grain is slightly lower.
  s.height = -0.0025f * crease + 0.0006f * c.f1;
  return s;
}

FloorSample Suede(float u, float v) {
  float nap = Fbm(u * 10.0f, v * 10.0f, 10, 4, 151u);
  float fine = Fbm(u * 180.0f, v * 180.0f, 180, 2, 152u);
  FloorSample s;
  s.color = Grey(0.82f + 0.16f * (nap - 0.5f) + 0.08f * (fine - 0.5f));
  s.gloss = 0.15f;
  s.height = 0.0005f * fine;
  return s;
}

FloorSample BrushedMetal(float u, float v) {
  // Long streaks along u: noise stretched very thin across.
  float streak = Fbm(u * 4.0f, v * 512.0f, 512, 3, 161u);
  float fine = Value(u * 16.0f, v * 1024.0f, 1024, 162u);
  float smudge = Fbm(u * 3.0f, v * 3.0f, 3, 3, 163u);
  FloorSample s;
  s.color = Grey(0.86f + 0.1f * (streak - 0.5f) + 0.05f * (fine - 0.5f));
  s.gloss = 0.85f + 0.15f * smudge;
  s.height = 0.0004f * streak;
  return s;
}

FloorSample DiamondPlate(float u, float v) {
  const float n = 10.0f;
  float x = Fract(u * n), y = Fract(v * n);
  // Two raised lozenges per cell, crossing at right angles.
  auto lozenge = [](float px, float py, float angle) {
    float ca = std::cos(angle), sa = std::sin(angle);
    // Turns the point into the lozenge's own axes and divides by its half length and half width,
    // so d is 1 on the outline. At 45 degrees it reaches about 0.246 cell from its centre, just
    // under the 0.25 to the cell's edge, so it is not cut off.
    float a = (px * ca + py * sa) / 0.34f, b = (-px * sa + py * ca) / 0.07f;
    float d = a * a + b * b;
    return Smooth(1.0f, 0.55f, d);
  };
  float l1 = lozenge(x - 0.25f, y - 0.25f, 0.785f);
  float l2 = lozenge(x - 0.75f, y - 0.75f, -0.785f);
  float raised = std::max(l1, l2);
  float wear = Fbm(u * 8.0f, v * 8.0f, 8, 4, 171u);
  FloorSample s;
  s.color = Grey(0.80f + 0.1f * (wear - 0.5f) + 0.1f * raised);
  s.gloss = 0.7f + 0.3f * raised;
  s.height = 0.006f * raised;
  return s;
}

/// Plain weave: threads over and under in a checker; `twill` shifts rows for diagonal twill.
FloorSample Weave(float u, float v, float n, int twill, std::uint32_t seed, float slub) {
  float x = u * n, y = v * n;
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  // Decides which thread is on top. With twill 2 the remainder of ix + iy runs 0, 1, 2 and only 0
  // shows the weft: two over, one under, moving one thread per row. Adding twill + 1 before the
  // second remainder keeps negative sums in range.
  bool warpOver = twill > 0 ? (((ix + iy) % (twill + 1) + twill + 1) % (twill + 1)) != 0 : ((ix + iy) & 1) == 0;
  float across = warpOver ? fx : fy;      // position across the visible thread
  float along = warpOver ? fy : fx;
  float round = std::sin(across * 3.14159f);
  // The thread is highest in the middle of its visible stretch and sinks to 70% where it passes
  // under the next.
  float dip = 0.7f + 0.3f * std::sin(along * 3.14159f);
  auto ni = static_cast<std::int32_t>(n);
  // The noise stays constant across a thread and changes slowly along it, so a whole thread gets
  // thicker or paler together. slub sets how strongly this shows.
  float var = Value(warpOver ? static_cast<float>(ix) + 0.5f : x * 0.25f, warpOver ? y * 0.25f : static_cast<float>(iy) + 0.5f, ni, seed);
  FloorSample s;
  float g = 0.62f + 0.3f * round * dip + slub * (var - 0.5f);
  // Weft threads are slightly darker, which keeps the weave readable even without relief.
  s.color = warpOver ? glm::vec3(g) : glm::vec3(g * 0.94f);
  s.gloss = 0.25f;
  s.height = 0.004f * round * dip;
  return s;
}

FloorSample Linen(float u, float v) { return Weave(u, v, 96.0f, 0, 181u, 0.25f); }

FloorSample Denim(float u, float v) {
  FloorSample s = Weave(u, v, 128.0f, 2, 191u, 0.3f);
  // Warp threads are dyed, weft threads white: the twill shows mostly the dye.
  float fade = Fbm(u * 4.0f, v * 4.0f, 4, 4, 192u);
  s.color = s.color * (0.85f + 0.3f * fade);
  return s;
}

FloorSample Tweed(float u, float v) {
  // Herringbone twill: the diagonal flips direction in bands.
  const float bands = 16.0f;
  int band = static_cast<int>(std::floor(u * bands));
  float n = 160.0f;
  float x = u * n, y = v * n;
  // Each band is 10 threads wide. Switching between x + y and x - y turns the ribs the other way,
  // which makes the zigzag.
  float diag = (band & 1) ? x + y : x - y;
  // One rib spans 4 threads of diag, as the sine makes a full turn there.
  float rib = 0.5f + 0.5f * std::sin(diag * 3.14159f * 0.5f);
  float fleck = Value(u * 320.0f, v * 320.0f, 320, 201u);
  FloorSample s;
  float g = 0.62f + 0.28f * rib;
  glm::vec3 c(g);
  // Only the extremes of the noise replace the rib colour, as scattered pale or dark flecks; the
  // height keeps the rib either way.
  if (fleck > 0.93f) c = glm::vec3(0.95f, 0.85f, 0.7f);
  else if (fleck < 0.06f) c = glm::vec3(0.35f);
  s.color = c;
  s.gloss = 0.2f;
  s.height = 0.003f * rib;
  return s;
}

FloorSample Carpet(float u, float v) {
  auto c = Cellular(u * 120.0f, v * 120.0f, 120, 211u, 0.8f);
  // 1 at the tuft's centre, 0.5 at 0.3 cell and 0 from 0.6, which leaves dark gaps between tufts.
  float tuft = Smooth(0.6f, 0.0f, c.f1);
  float tone = Fbm(u * 8.0f, v * 8.0f, 8, 3, 212u);
  FloorSample s;
  s.color = Grey(0.6f + 0.35f * tuft + 0.1f * (tone - 0.5f) + 0.06f * (c.id - 0.5f));
  s.gloss = 0.1f;
  s.height = 0.003f * tuft;
  return s;
}

FloorSample Tiles(float u, float v) {
  const float n = 4.0f;
  float x = Fract(u * n), y = Fract(v * n);
  int ix = static_cast<int>(std::floor(u * n)), iy = static_cast<int>(std::floor(v * n));
  float edge = std::min(std::min(x, 1.0f - x), std::min(y, 1.0f - y));
  // Despite its name this is 0 in the joint and 1 on the tile, so the Lerp below shows the joint
  // colour at 0.
  float grout = Smooth(0.018f, 0.03f, edge);
  float bevel = Smooth(0.03f, 0.07f, edge);
  float tone = Rand(ix, iy, 221u);
  float glaze = Fbm(u * 24.0f, v * 24.0f, 24, 3, 222u);
  FloorSample s;
  float g = 0.92f + 0.05f * (tone - 0.5f) - 0.04f * glaze;
  s.color = Lerp(glm::vec3(0.55f, 0.54f, 0.52f), Grey(g), grout);
  s.gloss = 0.25f + 0.75f * grout;
  // The tile rises out of the joint to 0.002 at edge 0.03, then the bevel lifts it to the full
  // 0.004 at 0.07.
  s.height = 0.004f * grout * (0.5f + 0.5f * bevel);
  return s;
}

FloorSample Sand(float u, float v) {
  const int P = 6;
  float warp = Fbm(u * P, v * P, P, 4, 231u);
  // Fourteen ripples per tile along u. The noise shifts them by up to 2.5 wavelengths, so the
  // lines wander instead of running straight.
  float ripple = 0.5f + 0.5f * std::sin((u * 14.0f + warp * 2.5f) * kTau);
  float grain = Value(u * 400.0f, v * 400.0f, 400, 232u);
  FloorSample s;
  float g = 0.86f + 0.06f * ripple + 0.12f * (grain - 0.5f);
  s.color = glm::vec3(g, g * 0.98f, g * 0.95f);
  s.gloss = 0.15f;
  s.height = 0.004f * ripple + 0.0006f * grain;
  return s;
}

FloorSample Rattan(float u, float v) {
  // Cane strips woven over two, under two, with gaps showing the dark behind.
  const float n = 24.0f;
  float x = u * n, y = v * n;
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  // Halving the cell numbers makes blocks of 2 x 2 cells that alternate in a checker, so a strip
  // stays on top for two cells.
  bool horiz = (((ix / 2) + (iy / 2)) & 1) == 0;
  float across = horiz ? fy : fx;
  float along = horiz ? fx : fy;
  // 1 on the cane and 0 towards both sides of the cell, where the dark backing shows. It also
  // scales gloss and height, so the gaps are dull and low.
  float strip = Smooth(0.08f, 0.18f, across) * Smooth(0.92f, 0.82f, across);
  float round = std::sin(across * 3.14159f);
  float fibre = Value(horiz ? x * 0.5f : static_cast<float>(ix) * 3.0f + fy * 12.0f,
                      horiz ? static_cast<float>(iy) * 3.0f + fx * 12.0f : y * 0.5f, 96, 241u);
  FloorSample s;
  float g = 0.75f + 0.2f * round - 0.08f * fibre + 0.03f * std::sin(along * 3.14159f);
  s.color = Lerp(glm::vec3(0.18f, 0.14f, 0.1f), glm::vec3(g, g * 0.96f, g * 0.88f), strip);
  s.gloss = 0.2f + 0.6f * strip;
  s.height = 0.005f * strip * round;
  return s;
}

}  // namespace

// Builds a new list on every call. The entries are filled by position, so their values must keep
// the order of FloorRecipe's fields: tiling, smoothness, metallic, then bump strength. These four
// are plain floats, and a swapped pair would still compile. Only the two metal floors have
// metallic 1.
std::vector<FloorRecipe> FloorRecipes() {
  auto c = [](float r, float g, float b) { return glm::vec4(r, g, b, 1.0f); };
  return {
      {"WoodHard", "Hard wood", c(0.72f, 0.48f, 0.30f), 9.0f, 0.55f, 0.0f, 1.0f, WoodHard},
      {"WoodOak", "Oak", c(0.85f, 0.70f, 0.50f), 10.0f, 0.45f, 0.0f, 1.0f, WoodOak},
      {"WoodWalnut", "Walnut", c(0.48f, 0.31f, 0.21f), 8.0f, 0.65f, 0.0f, 1.0f, WoodWalnut},
      {"Parquet", "Parquet", c(0.78f, 0.56f, 0.36f), 8.0f, 0.6f, 0.0f, 1.0f, Parquet},
      {"Bamboo", "Bamboo", c(0.86f, 0.75f, 0.50f), 7.0f, 0.5f, 0.0f, 1.0f, Bamboo},
      {"Felt", "Felt", c(0.12f, 0.45f, 0.25f), 5.0f, 0.08f, 0.0f, 0.6f, Felt},
      {"Velvet", "Velvet", c(0.48f, 0.08f, 0.15f), 9.0f, 0.35f, 0.0f, 0.6f, Velvet},
      {"Cork", "Cork", c(0.78f, 0.58f, 0.40f), 6.0f, 0.1f, 0.0f, 0.8f, Cork},
      {"Marble", "Marble", c(0.93f, 0.92f, 0.90f), 14.0f, 0.85f, 0.0f, 0.5f, Marble},
      {"Granite", "Granite", c(0.60f, 0.60f, 0.62f), 8.0f, 0.75f, 0.0f, 0.4f, Granite},
      {"Slate", "Slate", c(0.36f, 0.38f, 0.42f), 10.0f, 0.35f, 0.0f, 1.0f, Slate},
      {"Concrete", "Concrete", c(0.66f, 0.65f, 0.63f), 10.0f, 0.2f, 0.0f, 0.8f, Concrete},
      {"Terrazzo", "Terrazzo", c(0.92f, 0.90f, 0.86f), 9.0f, 0.7f, 0.0f, 0.3f, Terrazzo},
      {"Leather", "Leather", c(0.45f, 0.25f, 0.14f), 7.0f, 0.5f, 0.0f, 1.0f, Leather},
      {"Suede", "Suede", c(0.66f, 0.50f, 0.36f), 8.0f, 0.08f, 0.0f, 0.5f, Suede},
      {"BrushedMetal", "Brushed metal", c(0.78f, 0.79f, 0.81f), 10.0f, 0.7f, 1.0f, 0.5f, BrushedMetal},
      {"DiamondPlate", "Diamond plate", c(0.74f, 0.75f, 0.77f), 6.0f, 0.65f, 1.0f, 1.0f, DiamondPlate},
      {"Linen", "Linen", c(0.88f, 0.84f, 0.75f), 6.0f, 0.1f, 0.0f, 0.8f, Linen},
      {"Denim", "Denim", c(0.25f, 0.36f, 0.56f), 5.0f, 0.1f, 0.0f, 0.8f, Denim},
      {"Tweed", "Tweed", c(0.55f, 0.50f, 0.42f), 6.0f, 0.08f, 0.0f, 0.8f, Tweed},
      {"Carpet", "Carpet", c(0.58f, 0.20f, 0.18f), 6.0f, 0.05f, 0.0f, 0.8f, Carpet},
      {"Tiles", "Tiles", c(0.90f, 0.90f, 0.88f), 8.0f, 0.8f, 0.0f, 1.0f, Tiles},
      {"Sand", "Sand", c(0.88f, 0.78f, 0.60f), 12.0f, 0.1f, 0.0f, 1.0f, Sand},
      {"Rattan", "Rattan", c(0.85f, 0.70f, 0.47f), 6.0f, 0.4f, 0.0f, 1.0f, Rattan},
  };
}

}  // namespace tumbo::detail
