#include "look/DieLook.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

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
    float d = std::hypot(ds, dt) - pips[i].radius;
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

const std::array<DieLookFace, 6>& DieLookFaces() {
  static const std::array<DieLookFace, 6> faces = {{
      {1, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {2, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {3, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
      {4, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {5, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {6, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
  }};
  return faces;
}

float PipCoverage(int value, float s, float t, float softness) {
  Pip p = Nearest(value, s, t);
  float r = std::hypot(p.s, p.t);
  return 1.0f - Smooth(p.radius - softness, p.radius + softness, r);
}

std::shared_ptr<Texture> MakePipsTexture(int cell) {
  TextureDesc desc{.name = kPipsTexturePath, .width = cell * 3, .height = cell * 2,
                   .encoding = TextureEncoding::Linear};
  return Texture::CreateLazy(desc, [cell](std::uint8_t* px, int w, int h) {
    float soft = 0.8f / static_cast<float>(cell);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int value;
        float s, t;
        AtlasToFace(x, y, cell, value, s, t);
        Pip p = Nearest(value, s, t);
        float r = std::hypot(p.s, p.t);
        float mask = 1.0f - Smooth(p.radius - soft, p.radius + soft, r);
        float q = std::min(r / p.radius, 1.0f);
        // The bottom of a dimple sees less of the room than its rim.
        float ao = 1.0f - mask * (0.55f - 0.5f * q * q);
        // A faint contact darkening just outside the rim, where the drill left an edge.
        float ring = Smooth(p.radius + 3 * soft, p.radius + soft, r) * (1.0f - mask);
        ao -= ring * 0.12f;
        std::uint8_t* o = px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        o[0] = Byte(mask);
        o[1] = Byte(ao);
        o[2] = 0;
        o[3] = 255;
      }
  });
}

std::shared_ptr<Texture> MakePipsNormalTexture(int cell) {
  TextureDesc desc{.name = kPipsNormalPath, .width = cell * 3, .height = cell * 2,
                   .encoding = TextureEncoding::Linear};
  return Texture::CreateLazy(desc, [cell](std::uint8_t* px, int w, int h) {
    float soft = 0.8f / static_cast<float>(cell);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int value;
        float s, t;
        AtlasToFace(x, y, cell, value, s, t);
        Pip p = Nearest(value, s, t);
        float r = std::hypot(p.s, p.t);
        float inside = 1.0f - Smooth(p.radius - soft, p.radius + soft, r);
        // A paraboloid dimple h = -D (1 - r^2 / R^2): the slope grows towards the rim.
        float depth = kDimpleDepth * p.radius;
        float k = 2.0f * depth / (p.radius * p.radius) * inside;
        glm::vec3 n = glm::normalize(glm::vec3(-k * p.s, -k * p.t, 1.0f));
        std::uint8_t* o = px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        o[0] = Byte(n.x * 0.5f + 0.5f);
        o[1] = Byte(n.y * 0.5f + 0.5f);
        o[2] = Byte(n.z * 0.5f + 0.5f);
        o[3] = 255;
      }
  });
}

void RegisterDiceTextures() {
  if (!Resources::HasTexture(kPipsTexturePath))
    Resources::RegisterTexture(kPipsTexturePath, [] { return MakePipsTexture(); });
  if (!Resources::HasTexture(kPipsNormalPath))
    Resources::RegisterTexture(kPipsNormalPath, [] { return MakePipsNormalTexture(); });
}

std::shared_ptr<Mesh> DieRenderMesh(float size, float rounding) {
  static std::map<std::pair<float, float>, std::shared_ptr<Mesh>> cache;
  auto& slot = cache[{size, rounding}];
  if (slot) return slot;

  const float h = size * 0.5f;
  const float r = std::clamp(rounding, 0.001f * size, h * 0.95f);
  // Samples across a face: dense in the rounded bands at both ends, sparse on the flat part.
  std::vector<float> samples;
  const int band = 6;
  const int flat = 4;
  for (int i = 0; i < band; ++i) samples.push_back(-h + r * static_cast<float>(i) / band);
  for (int i = 0; i < flat; ++i) samples.push_back(-h + r + (size - 2 * r) * static_cast<float>(i) / flat);
  for (int i = 0; i <= band; ++i) samples.push_back(h - r + r * static_cast<float>(i) / band);
  const auto n = static_cast<std::uint32_t>(samples.size());

  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  for (const DieLookFace& f : DieLookFaces()) {
    int c = (f.value - 1) % 3, row = (f.value - 1) / 3;
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::uint32_t j = 0; j < n; ++j)
      for (std::uint32_t i = 0; i < n; ++i) {
        float s = samples[i], t = samples[j];
        glm::vec3 p = f.normal * h + f.uAxis * s + f.vAxis * t;
        glm::vec3 q = glm::clamp(p, glm::vec3(-(h - r)), glm::vec3(h - r));
        glm::vec3 dir = glm::normalize(p - q);
        MeshVertex v;
        v.position = q + dir * r;
        v.normal = dir;
        v.uv = {(static_cast<float>(c) + 0.5f + s / size) / 3.0f, (static_cast<float>(row) + 0.5f + t / size) / 2.0f};
        glm::vec3 tangent = f.uAxis - dir * glm::dot(dir, f.uAxis);
        if (glm::length(tangent) < 1e-5f) tangent = glm::cross(f.vAxis, dir);
        v.tangent = glm::vec4(glm::normalize(tangent), 1.0f);
        vertices.push_back(v);
      }
    for (std::uint32_t j = 0; j + 1 < n; ++j)
      for (std::uint32_t i = 0; i + 1 < n; ++i) {
        std::uint32_t a = base + j * n + i, b = a + 1, d = a + n, e = d + 1;
        indices.insert(indices.end(), {a, b, e, a, e, d});
      }
  }
  slot = Mesh::Create("Die", std::move(vertices), std::move(indices));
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
