// Pictures of resting dice from the table's camera: the top face must read as exactly its own
// pips. A see-through die shows its far side, which must stay too faint to pass for a pip.
// Renders offscreen (EGL); skipped where the machine offers no context.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "engine/DieGeometry.h"
#include "look/DiceCustomizationController.h"
#include "look/DieLook.h"
#include "look/TableLook.h"
#include "platform/host/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "support/SharedGlContext.h"

namespace tumbo {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
/// Where the six dice rest (x up the picture, z to the right): one right under the camera, where
/// the far face lies straight behind the top one, and five towards the edges, seen aslant.
constexpr std::array<glm::vec2, 6> kSpots{
    {{0.0f, 0.0f}, {3.6f, -1.9f}, {3.6f, 1.9f}, {-3.6f, -1.9f}, {-3.6f, 1.9f}, {1.6f, 2.2f}}};
/// Half the side of the part of the top face that is read (its flat part reaches 0.42).
constexpr float kFaceHalf = 0.40f;
/// A pixel stands out from the body when its colour lies farther than this from the body's
/// (sRGB, 0..1 a channel, euclidean distance): a difference anyone sees. Glass dice's far pips
/// stand out by about 0.03 at the most; the weakest painted pips (dark ones on amber glass) by 0.15.
constexpr float kContrast = 0.08f;
/// Around a painted pip, this far (in face units) belongs to the pip (its rim and dimple).
constexpr float kPipRim = 0.04f;
/// A region that stands out away from the painted pips reads as one more pip when it is about a
/// pip's size (this share of a painted pip's area, up to kMaxPipShare) and round: its area at
/// least kMinRoundness of the disc through its farthest pixel, so that floor grain seen through
/// the glass, the edge of a reflected light or a highlight along an edge is none.
constexpr float kMinPipShare = 0.4f;
constexpr float kMaxPipShare = 2.5f;
constexpr float kMinRoundness = 0.45f;

struct Die {
  int value = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
};

/// A region that stands out from the body away from the painted pips.
struct Region {
  int pixels = 0;
  float roundness = 0;
  float peak = 0;
};

/// What the picture shows on one die's top face.
struct TopFace {
  /// Painted pips that stand out (most of their pixels do), and regions elsewhere that read as pips.
  int paintedShown = 0;
  int extra = 0;
  /// Pixels of one painted pip.
  float pipPixels = 0;
  std::vector<Region> elsewhere;
  [[nodiscard]] int Pips() const { return paintedShown + extra; }
};

std::ostream& operator<<(std::ostream& os, const TopFace& f) {
  os << f.paintedShown << " painted pips show, " << f.extra << " more read as pips (a pip " << f.pipPixels
     << " px); regions elsewhere (px, roundness, peak contrast):";
  for (const Region& r : f.elsewhere) os << " (" << r.pixels << ", " << r.roundness << ", " << r.peak << ")";
  return os;
}

/// The 4-connected regions of the pixels of a w x h patch that `in` holds for, each as its
/// pixels' indices.
template <class In>
std::vector<std::vector<std::size_t>> Regions(int w, int h, In in) {
  const auto n = static_cast<std::size_t>(w * h);
  std::vector<char> seen(n, 0);
  std::vector<std::vector<std::size_t>> out;
  std::vector<std::size_t> todo;
  for (std::size_t start = 0; start < n; ++start) {
    if (seen[start] || !in(start)) continue;
    seen[start] = 1;
    todo.assign(1, start);
    std::vector<std::size_t>& region = out.emplace_back();
    while (!todo.empty()) {
      std::size_t k = todo.back();
      todo.pop_back();
      region.push_back(k);
      const int kx = static_cast<int>(k) % w, ky = static_cast<int>(k) / w;
      const std::array<glm::ivec2, 4> next{{{kx - 1, ky}, {kx + 1, ky}, {kx, ky - 1}, {kx, ky + 1}}};
      for (glm::ivec2 p : next) {
        if (p.x < 0 || p.x >= w || p.y < 0 || p.y >= h) continue;
        auto j = static_cast<std::size_t>(p.y * w + p.x);
        if (seen[j] || !in(j)) continue;
        seen[j] = 1;
        todo.push_back(j);
      }
    }
  }
  return out;
}

/// The part of a picture around one die's top face: each pixel's colour and what of the face
/// it shows.
struct FacePatch {
  enum Place : char { kOff, kBody, kRim, kPaint };
  int w = 0, h = 0;
  std::vector<glm::vec3> colour;
  std::vector<char> place;
  /// Pixels of one painted pip.
  float pipPixels = 0;
};

/// Cuts the top face of `die` out of a picture (top row first) of `camera`.
FacePatch CutTopFace(const std::vector<std::uint8_t>& picture, const Camera& camera, const Die& die) {
  const DieFace& face = DieFaces()[static_cast<std::size_t>(die.value - 1)];
  glm::ivec2 lo{kWidth, kHeight}, hi{0, 0};
  for (float s : {-0.5f, 0.5f})
    for (float t : {-0.5f, 0.5f}) {
      glm::vec3 corner = die.position + die.rotation * (face.normal * 0.5f + face.uAxis * s + face.vAxis * t);
      glm::vec3 p = camera.WorldToScreenPoint(corner);
      glm::ivec2 q{static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y)};
      lo = glm::min(lo, q - 1);
      hi = glm::max(hi, q + 2);
    }
  lo = glm::max(lo, glm::ivec2(0));
  hi = glm::min(hi, glm::ivec2(kWidth, kHeight));
  FacePatch f;
  f.w = std::max(hi.x - lo.x, 0);
  f.h = std::max(hi.y - lo.y, 0);
  f.colour.resize(static_cast<std::size_t>(f.w * f.h));
  f.place.assign(f.colour.size(), FacePatch::kOff);
  const glm::quat toLocal = glm::inverse(die.rotation);
  const float top = die.position.y + 0.5f;
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      auto i = static_cast<std::size_t>(y * f.w + x);
      auto k = static_cast<std::size_t>((lo.y + y) * kWidth + lo.x + x) * 4;
      f.colour[i] = glm::vec3(picture[k], picture[k + 1], picture[k + 2]) / 255.0f;
      Ray ray = camera.ScreenPointToRay(
          {static_cast<float>(lo.x + x) + 0.5f, static_cast<float>(kHeight - lo.y - y) - 0.5f, 0});
      glm::vec3 local = toLocal * (ray.GetPoint(ray.DistanceToHorizontalPlane(top)) - die.position);
      float s = glm::dot(local, face.uAxis), t = glm::dot(local, face.vAxis);
      if (std::abs(s) > kFaceHalf || std::abs(t) > kFaceHalf) continue;
      float paint = PipCoverage(die.value, s, t, 0.0f);
      f.pipPixels += paint;
      if (paint > 0.5f)
        f.place[i] = FacePatch::kPaint;
      else
        f.place[i] = PipCoverage(die.value, s, t, kPipRim) > 0.001f ? FacePatch::kRim : FacePatch::kBody;
    }
  f.pipPixels /= static_cast<float>(die.value);
  return f;
}

/// Reads a top face. A pixel stands out when its colour differs by more than kContrast from the
/// body around it: the mean of the body's pixels (the face away from its painted pips) within
/// two pip radii, so that a shade over part of the face (a reflected light, the floor seen
/// through glass) does not.
TopFace ReadTopFace(const FacePatch& f) {
  const int w = f.w, h = f.h;
  // Sums of the body's colours and counts over the rectangle above and left of each corner.
  const auto stride = static_cast<std::size_t>(w + 1);
  std::vector<glm::dvec4> sums(stride * static_cast<std::size_t>(h + 1), glm::dvec4(0.0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto i = static_cast<std::size_t>(y * w + x);
      glm::dvec4 v = f.place[i] == FacePatch::kBody ? glm::dvec4(glm::dvec3(f.colour[i]), 1.0) : glm::dvec4(0.0);
      auto c = static_cast<std::size_t>(y + 1) * stride + static_cast<std::size_t>(x + 1);
      sums[c] = v + sums[c - 1] + sums[c - stride] - sums[c - stride - 1];
    }
  const int reach = static_cast<int>(std::lround(2.0f * std::sqrt(f.pipPixels / 3.14159265f)));
  auto contrast = [&](std::size_t i) {
    const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
    auto x0 = static_cast<std::size_t>(std::max(x - reach, 0));
    auto x1 = static_cast<std::size_t>(std::min(x + reach + 1, w));
    auto y0 = static_cast<std::size_t>(std::max(y - reach, 0));
    auto y1 = static_cast<std::size_t>(std::min(y + reach + 1, h));
    glm::dvec4 a = sums[y1 * stride + x1] - sums[y0 * stride + x1] - sums[y1 * stride + x0] + sums[y0 * stride + x0];
    if (a.w < 1.0) return 0.0f;
    return glm::distance(f.colour[i], glm::vec3(glm::dvec3(a) / a.w));
  };
  auto standsOut = [&](std::size_t i) { return contrast(i) > kContrast; };

  TopFace out;
  out.pipPixels = f.pipPixels;
  for (const auto& pip : Regions(w, h, [&](std::size_t i) { return f.place[i] == FacePatch::kPaint; })) {
    auto shown = std::count_if(pip.begin(), pip.end(), standsOut);
    if (2 * shown >= static_cast<std::ptrdiff_t>(pip.size())) ++out.paintedShown;
  }
  auto at = [w](std::size_t k) {
    return glm::vec2(static_cast<float>(static_cast<int>(k) % w), static_cast<float>(static_cast<int>(k) / w));
  };
  auto elsewhere = [&](std::size_t i) { return f.place[i] == FacePatch::kBody && standsOut(i); };
  for (const auto& pixels : Regions(w, h, elsewhere)) {
    if (pixels.size() < 4) continue;  // specks of the edge filter
    Region r;
    r.pixels = static_cast<int>(pixels.size());
    glm::vec2 centre{0.0f};
    for (std::size_t k : pixels) {
      centre += at(k);
      r.peak = std::max(r.peak, contrast(k));
    }
    centre /= static_cast<float>(r.pixels);
    float far2 = 0.0f;
    for (std::size_t k : pixels) far2 = std::max(far2, glm::dot(at(k) - centre, at(k) - centre));
    // The disc through the farthest pixel's far side.
    const float radius = std::sqrt(far2) + 0.5f;
    r.roundness = static_cast<float>(r.pixels) / (3.14159265f * radius * radius);
    out.elsewhere.push_back(r);
    const float share = static_cast<float>(r.pixels) / f.pipPixels;
    if (share >= kMinPipShare && share <= kMaxPipShare && r.roundness >= kMinRoundness) ++out.extra;
  }
  return out;
}

/// The rotation that brings face `value` up (+y), then turns the die about the vertical.
glm::quat FaceUp(int value, float turnDegrees) {
  const glm::vec3 n = DieFaces()[static_cast<std::size_t>(value - 1)].normal, up{0, 1, 0};
  const glm::vec3 axis = glm::cross(n, up);
  // Faces are axis aligned: a quarter turn, none (the top) or a half turn about x (the bottom).
  const glm::vec3 about = glm::length(axis) > 0.5f ? glm::normalize(axis) : glm::vec3(1, 0, 0);
  const glm::quat toUp = glm::angleAxis(std::acos(glm::clamp(glm::dot(n, up), -1.0f, 1.0f)), about);
  return glm::angleAxis(glm::radians(turnDegrees), up) * toUp;
}

struct DieColours {
  const char* name;
  DiceEffect effect;
  glm::vec3 primary;
  glm::vec3 secondary;
};

std::ostream& operator<<(std::ostream& os, const DieColours& c) { return os << c.name; }

/// On the process's one offscreen context, as the renderer's own tests.
class TopFacePictures : public ::testing::TestWithParam<DieColours> {
 protected:
  void SetUp() override {
    std::string why;
    if (!testing::SharedGlContext(why)) GTEST_SKIP() << why;
  }

  /// Six dice of one look on the table's floor under its camera, face `value` up on spot
  /// (value - 1 + shift) % 6; what each one's top face shows.
  std::vector<std::pair<Die, TopFace>> Shoot(const DieColours& look, int shift) {
    auto backend = MakeGlBackend({.samples = 4});
    EXPECT_TRUE(backend) << backend.Error();
    if (!backend) return {};
    Renderer renderer(std::move(*backend));
    Scene scene;
    TableLook table = AddTableLook(scene, {.pictureHeight = kHeight});
    DiceMaterial m;
    m.effect = look.effect;
    m.type = DiceType::D6Pips;
    m.primaryColor = MakeColor(look.primary.r, look.primary.g, look.primary.b);
    m.secondaryColor = MakeColor(look.secondary.r, look.secondary.g, look.secondary.b);
    std::vector<Die> dice;
    for (int value = 1; value <= 6; ++value) {
      glm::vec2 spot = kSpots[static_cast<std::size_t>((value - 1 + shift) % 6)];
      Die d{value, {spot.x, 0.5f, spot.y}, FaceUp(value, 17.0f * static_cast<float>(value))};
      SceneObject& o = scene.CreateObject("Die" + std::to_string(value));
      o.transform().SetPosition(d.position);
      o.transform().SetRotation(d.rotation);
      o.AddComponent<MeshRenderer>(DieRenderMesh(), table.diceCustomization->GetDiceMaterial(m), true);
      dice.push_back(d);
    }
    scene.Tick(0.0f);
    renderer.Render(scene, kWidth, kHeight);
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer.ReadPixels(px, w, h));
    if (w != kWidth || h != kHeight) {
      ADD_FAILURE() << "picture of " << w << " x " << h;
      return {};
    }
    std::vector<std::pair<Die, TopFace>> out;
    for (const Die& d : dice) out.emplace_back(d, ReadTopFace(CutTopFace(px, *table.camera, d)));
    return out;
  }
};

TEST_P(TopFacePictures, TopFaceShowsExactlyItsOwnPips) {
  // Each face value once right under the camera and once towards an edge of the picture.
  for (int shift : {0, 3})
    for (const auto& [die, face] : Shoot(GetParam(), shift))
      EXPECT_EQ(face.Pips(), die.value) << "face " << die.value << " up at (" << die.position.x << ", "
                                        << die.position.z << "): " << face;
}

// Every glass die the app can show takes the same shader and surface values; these colour pairs
// cover light and dark bodies and pips (the editor's default pair first).
INSTANTIATE_TEST_SUITE_P(
    Glass, TopFacePictures,
    ::testing::Values(DieColours{"ClearBlackPips", DiceEffect::Glass, {1, 1, 1}, {0, 0, 0}},
                      DieColours{"BlueWhitePips", DiceEffect::Glass, {0.20f, 0.55f, 0.95f}, {0.98f, 0.98f, 1.00f}},
                      DieColours{"AmberDarkPips", DiceEffect::Glass, {0.85f, 0.65f, 0.20f}, {0.10f, 0.06f, 0.02f}},
                      DieColours{"SmokeWhitePips", DiceEffect::Glass, {0.12f, 0.12f, 0.14f}, {0.95f, 0.95f, 0.95f}}),
    [](const auto& info) { return std::string(info.param.name); });

// The opaque effects, in the built-in sets' and the preview set's colours, and a bright glow
// under light pips.
INSTANTIATE_TEST_SUITE_P(
    OtherEffects, TopFacePictures,
    ::testing::Values(DieColours{"PlainWhite", DiceEffect::Plain, {1, 1, 1}, {0, 0, 0}},
                      DieColours{"PlainBlack", DiceEffect::Plain, {0, 0, 0}, {1, 1, 1}},
                      DieColours{"ShinyRed", DiceEffect::Shiny, {0.80f, 0.10f, 0.12f}, {0.97f, 0.97f, 0.97f}},
                      DieColours{"ShinyGoldDarkPips", DiceEffect::Shiny, {0.85f, 0.65f, 0.20f}, {0.10f, 0.06f, 0.02f}},
                      DieColours{"GlowGreen", DiceEffect::Glow, {0.10f, 1.00f, 0.45f}, {0.05f, 0.10f, 0.06f}},
                      DieColours{"GlowYellowWhitePips", DiceEffect::Glow, {1, 1, 0}, {1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tumbo
