#include "look/DieLook.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/RollingArea.h"
#include "look/detail/ParallelRows.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Resources.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace tumbo {
namespace {

// Pip centres in face units (s, t in -0.5..0.5 along uAxis / vAxis).
constexpr float kPipOffset = 0.25f;
constexpr float kPipRadius = 0.082f;
constexpr float kCentrePipRadius = 0.11f;
/// Depth of a dimple relative to its radius.
constexpr float kDimpleDepth = 0.42f;
/// Part of the pips textures' content key: raise it whenever their pixels change, so the texture
/// cache makes them again.
constexpr int kPipsGeneratorVersion = 1;

struct Pip {
  float s, t, radius;
};

int Pips(int value, Pip out[6]) {
  const float d = kPipOffset;
  const float r = kPipRadius;
  switch (value) {
    case 1:
      out[0] = {0, 0, kCentrePipRadius};
      return 1;
    case 2:
      out[0] = {-d, d, r};
      out[1] = {d, -d, r};
      return 2;
    case 3:
      out[0] = {-d, d, r};
      out[1] = {0, 0, r};
      out[2] = {d, -d, r};
      return 3;
    case 4:
      out[0] = {-d, -d, r};
      out[1] = {-d, d, r};
      out[2] = {d, -d, r};
      out[3] = {d, d, r};
      return 4;
    case 5:
      out[0] = {-d, -d, r};
      out[1] = {-d, d, r};
      out[2] = {d, -d, r};
      out[3] = {d, d, r};
      out[4] = {0, 0, r};
      return 5;
    default:
      out[0] = {-d, -d, r};
      out[1] = {-d, 0, r};
      out[2] = {-d, d, r};
      out[3] = {d, -d, r};
      out[4] = {d, 0, r};
      out[5] = {d, d, r};
      return 6;
  }
}

/// The nearest pip of a face point: offset from its centre and its radius.
Pip Nearest(int value, float s, float t) {
  Pip pips[6];
  int n = Pips(value, pips);
  Pip best{1e9f, 1e9f, 1.0f};
  float bestD = 1e9f;
  for (int i = 0; i < n; ++i) {
    float ds = s - pips[i].s, dt = t - pips[i].t;
    float d = std::sqrt(ds * ds + dt * dt) - pips[i].radius;
    if (d < bestD) {
      bestD = d;
      best = {ds, dt, pips[i].radius};
    }
  }
  return best;
}

float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

/// Texel (x, y) of a 3 x 2 atlas -> face value and face point.
void AtlasToFace(int x, int y, int cell, int& value, float& s, float& t) {
  int c = x / cell, r = y / cell;
  value = r * 3 + c + 1;
  s = (static_cast<float>(x - c * cell) + 0.5f) / static_cast<float>(cell) - 0.5f;
  t = (static_cast<float>(y - r * cell) + 0.5f) / static_cast<float>(cell) - 0.5f;
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

float PipCoverage(int value, float s, float t, float softness) {
  Pip p = Nearest(value, s, t);
  float r = std::sqrt(p.s * p.s + p.t * p.t);
  return 1.0f - Smooth(p.radius - softness, p.radius + softness, r);
}

namespace {

/// What both pip maps need of a texel of the 3 x 2 atlas: its nearest pip, the distance from that
/// pip's centre and how much of the texel the pip covers.
struct PipTexel {
  Pip pip;
  float r;
  float mask;
};

/// A lazily generated pips atlas of `cell`-pixel faces: `shade` writes each texel's four bytes.
template <class Shade>
std::shared_ptr<Texture> PipsAtlas(std::string_view name, int cell, bool redGreenOnly, Shade shade) {
  TextureDesc desc{.name = std::string(name), .width = cell * 3, .height = cell * 2,
                   .encoding = TextureEncoding::Linear, .redGreenOnly = redGreenOnly,
                   .contentKey = std::string(name) + " v" + std::to_string(kPipsGeneratorVersion)};
  return Texture::CreateLazy(desc, [cell, shade](std::uint8_t* px, int w, int h) {
    const float soft = 0.8f / static_cast<float>(cell);
    detail::ParallelRows(h, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < w; ++x) {
          int value;
          float s, t;
          AtlasToFace(x, y, cell, value, s, t);
          const Pip p = Nearest(value, s, t);
          const float r = std::sqrt(p.s * p.s + p.t * p.t);
          const PipTexel texel{p, r, 1.0f - Smooth(p.radius - soft, p.radius + soft, r)};
          shade(texel, soft, px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4);
        }
    });
  });
}

}  // namespace

std::shared_ptr<Texture> MakePipsTexture(int cell) {
  // Blue is always 0 and alpha 255: the GPU keeps only the mask and the occlusion.
  return PipsAtlas(kPipsTexturePath, cell, /*redGreenOnly=*/true, [](const PipTexel& texel, float soft, std::uint8_t* o) {
    const float q = std::min(texel.r / texel.pip.radius, 1.0f);
    // The bottom of a dimple sees less of the room than its rim.
    float ao = 1.0f - texel.mask * (0.55f - 0.5f * q * q);
    // A faint contact darkening just outside the rim, where the drill left an edge.
    const float ring = Smooth(texel.pip.radius + 3 * soft, texel.pip.radius + soft, texel.r) * (1.0f - texel.mask);
    ao -= ring * 0.12f;
    o[0] = Byte(texel.mask);
    o[1] = Byte(ao);
    o[2] = 0;
    o[3] = 255;
  });
}

std::shared_ptr<Texture> MakePipsNormalTexture(int cell) {
  return PipsAtlas(kPipsNormalPath, cell, /*redGreenOnly=*/false, [](const PipTexel& texel, float, std::uint8_t* o) {
    const Pip& p = texel.pip;
    // A paraboloid dimple h = -D (1 - r^2 / R^2): the slope grows towards the rim.
    const float depth = kDimpleDepth * p.radius;
    const float k = 2.0f * depth / (p.radius * p.radius) * texel.mask;
    const glm::vec3 n = glm::normalize(glm::vec3(-k * p.s, -k * p.t, 1.0f));
    o[0] = Byte(n.x * 0.5f + 0.5f);
    o[1] = Byte(n.y * 0.5f + 0.5f);
    o[2] = Byte(n.z * 0.5f + 0.5f);
    o[3] = 255;
  });
}

void RegisterDiceTextures(int cellSize) {
  if (!Resources::HasTexture(kPipsTexturePath))
    Resources::RegisterTexture(kPipsTexturePath, [cellSize] { return MakePipsTexture(cellSize); });
  if (!Resources::HasTexture(kPipsNormalPath))
    Resources::RegisterTexture(kPipsNormalPath, [cellSize] { return MakePipsNormalTexture(cellSize); });
}

void ResizeDiceTextures(int cellSize) {
  using Make = std::shared_ptr<Texture> (*)(int);
  for (auto [path, make] : {std::pair<const char*, Make>{kPipsTexturePath, MakePipsTexture},
                            std::pair<const char*, Make>{kPipsNormalPath, MakePipsNormalTexture}}) {
    auto made = Resources::Made(path);
    if (made && made->Width() == cellSize * 3) continue;
    std::shared_ptr<Texture> resized = make(cellSize);
    if (made) made->Replace(*resized);
    Resources::RegisterTexture(path, [made, resized] { return made ? made : resized; });
  }
}

int PipsCellSizeFor(float facePixels) {
  int cell = 128;
  while (cell < kMaxPipsCellSize && static_cast<float>(cell) < 2.0f * facePixels) cell *= 2;
  return cell;
}

DieGeometryDesc DieRenderGeometry() {
  DieGeometryDesc d = TunedDieGeometry();
  // Softer edges than the physics' hull (which is tuned for settling flat; the difference is a
  // few hundredths of a unit at the corners) and finer arcs: the highlights run smoothly over them.
  d.rounding = 0.08f;
  d.arcSegments = 8;
  return d;
}

std::shared_ptr<Mesh> DieRenderMesh(const DieGeometryDesc& desc) {
  static std::map<std::tuple<float, float, int>, std::shared_ptr<Mesh>> cache;
  auto& slot = cache[{desc.size, desc.rounding, desc.arcSegments}];
  if (slot) return slot;
  DieMesh die = BuildDieMesh(desc);
  std::vector<MeshVertex> vertices;
  vertices.reserve(die.vertices.size());
  const auto& faces = DieFaces();
  for (const DieVertex& dv : die.vertices) {
    const DieFace& f = faces[static_cast<std::size_t>(dv.face - 1)];
    MeshVertex v;
    v.position = dv.position;
    v.normal = dv.normal;
    v.uv = dv.uv;
    // Tangent along increasing u; uAxis x vAxis = normal, so the bitangent sign is +1.
    glm::vec3 t = f.uAxis - dv.normal * glm::dot(dv.normal, f.uAxis);
    if (glm::length(t) < 1e-5f) t = glm::cross(f.vAxis, dv.normal);
    v.tangent = glm::vec4(glm::normalize(t), 1.0f);
    vertices.push_back(v);
  }
  slot = Mesh::Create("Die", std::move(vertices), std::move(die.indices));
  return slot;
}

std::shared_ptr<Material> DisabledDieMaterial() {
  static std::shared_ptr<Material> material = [] {
    RegisterDiceTextures();
    auto m = Material::Create(Shader::Find("Tumbo/DiceDisabled"), "DisabledDie");
    m->SetTexture(Shader::PropertyToID("Albedo"), Resources::LoadTexture(kPipsTexturePath));
    m->SetTexture(Shader::PropertyToID("NormalMap"), Resources::LoadTexture(kPipsNormalPath));
    // Alpha of the primary colour is the body's opacity.
    m->SetColor(Shader::PropertyToID("PrimaryColor"), {0.62f, 0.63f, 0.66f, 0.38f});
    m->SetColor(Shader::PropertyToID("SecondaryColor"), {0.30f, 0.31f, 0.33f, 1.0f});
    return m;
  }();
  return material;
}

}  // namespace tumbo
