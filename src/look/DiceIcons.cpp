#include "look/DiceIcons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

namespace tumbo {
namespace {

constexpr int kSize = 128;

/// Signed distance from p to a rounded square of half side `half` and corner radius `r` (<0 inside).
float RoundedSquare(glm::vec2 p, float half, float r) {
  glm::vec2 q = glm::abs(p) - glm::vec2(half - r);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

/// Coverage of a shape from its distance in texels (one texel of anti-aliasing).
float Cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

void Put(std::uint8_t* px, glm::vec4 c) {
  // Straight alpha, sRGB bytes.
  for (int i = 0; i < 4; ++i) px[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
}

/// Draws `shade(p)` for every texel, p in texels from the centre (y down).
template <class F>
std::shared_ptr<Sprite> Make(const char* name, F shade) {
  TextureDesc desc{.name = std::string("Sprites/") + name, .width = kSize, .height = kSize};
  auto texture = Texture::CreateLazy(desc, [shade](std::uint8_t* rgba, int w, int h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        glm::vec2 p{static_cast<float>(x) + 0.5f - w * 0.5f, static_cast<float>(y) + 0.5f - h * 0.5f};
        Put(rgba + (static_cast<std::size_t>(y) * w + x) * 4, shade(p));
      }
  });
  return Sprite::Create(name, texture);
}

/// Over-blends `top` onto `base` (straight alpha).
glm::vec4 Over(glm::vec4 base, glm::vec4 top) {
  float a = top.a + base.a * (1.0f - top.a);
  if (a <= 0.0f) return {0, 0, 0, 0};
  glm::vec3 c = (glm::vec3(top) * top.a + glm::vec3(base) * base.a * (1.0f - top.a)) / a;
  return {c, a};
}

std::shared_ptr<Sprite> MakeBody() {
  return Make("DieBody", [](glm::vec2 p) {
    float d = RoundedSquare(p, 60.0f, 22.0f);
    // Light from the top left: a little darker towards the bottom right edge.
    float shade = 1.0f - 0.16f * std::clamp((p.x + p.y) / 120.0f + 0.3f, 0.0f, 1.0f);
    float rim = std::clamp(-d / 8.0f, 0.0f, 1.0f);
    float v = shade * (0.84f + 0.16f * rim);
    return glm::vec4(v, v, v, Cover(d));
  });
}

std::shared_ptr<Sprite> MakePips() {
  return Make("DiePips", [](glm::vec2 p) {
    const glm::vec2 spots[5] = {{-30, -30}, {30, -30}, {0, 0}, {-30, 30}, {30, 30}};
    float d = 1e9f;
    for (glm::vec2 s : spots) d = std::min(d, glm::length(p - s) - 12.0f);
    return glm::vec4(1, 1, 1, Cover(d));
  });
}

// Shiny: a polished metal ball with a hard highlight and a four-pointed sparkle.
std::shared_ptr<Sprite> MakeShiny() {
  return Make("EffectShiny", [](glm::vec2 p) {
    float r = glm::length(p);
    float ball = Cover(r - 44.0f);
    glm::vec2 n2 = p / 44.0f;
    float nz = std::sqrt(std::max(0.0f, 1.0f - glm::dot(n2, n2)));
    glm::vec3 n{n2.x, -n2.y, nz};
    glm::vec3 l = glm::normalize(glm::vec3(-0.5f, 0.6f, 0.65f));
    glm::vec3 h = glm::normalize(l + glm::vec3(0, 0, 1));
    float diffuse = std::max(0.0f, glm::dot(n, l));
    float highlight = std::pow(std::max(0.0f, glm::dot(n, h)), 60.0f);
    // Metal: dark body, bright reflection of the sky band.
    float band = 0.5f + 0.5f * std::tanh((n.y + 0.1f) * 6.0f);
    glm::vec3 c = glm::mix(glm::vec3(0.30f, 0.32f, 0.38f), glm::vec3(0.85f, 0.88f, 0.95f), band) * (0.55f + 0.45f * diffuse);
    c += glm::vec3(highlight * 1.2f);
    glm::vec4 out{glm::min(c, glm::vec3(1.0f)), ball};
    // The sparkle at the top right.
    glm::vec2 s = p - glm::vec2(30.0f, -32.0f);
    float star = std::max(std::exp(-std::abs(s.x) * 0.35f) * std::exp(-std::abs(s.y) * 0.06f),
                          std::exp(-std::abs(s.y) * 0.35f) * std::exp(-std::abs(s.x) * 0.06f));
    star = std::max(star, std::exp(-glm::length(s) * 0.25f));
    return Over(out, {1, 1, 1, std::clamp(star * 1.3f, 0.0f, 1.0f)});
  });
}

// Glass: a clear pane with a bright rim, a cool tint and a diagonal streak of light.
std::shared_ptr<Sprite> MakeGlass() {
  return Make("EffectGlass", [](glm::vec2 p) {
    float d = RoundedSquare(p, 46.0f, 14.0f);
    float inside = Cover(d);
    float rim = Cover(std::abs(d + 2.5f) - 2.5f);
    glm::vec4 body{0.70f, 0.88f, 1.0f, 0.35f * inside};
    // Two streaks across the pane, top left to bottom right.
    float along = (p.x + p.y) * 0.7071f;
    float streak = Cover(std::abs(along + 14.0f) - 7.0f) * 0.75f + Cover(std::abs(along - 12.0f) - 2.5f) * 0.55f;
    glm::vec4 c = Over(body, {1, 1, 1, streak * inside});
    c = Over(c, {0.92f, 0.98f, 1.0f, rim * 0.95f});
    // The refracted edge: a darker line along the bottom right inside the rim.
    float inner = Cover(std::abs(d + 9.0f) - 1.5f) * std::clamp((p.x + p.y) / 60.0f, 0.0f, 1.0f);
    return Over(c, {0.35f, 0.55f, 0.75f, inner * 0.7f * inside});
  });
}

// Glow: a white-hot core in a soft halo with faint rays.
std::shared_ptr<Sprite> MakeGlow() {
  return Make("EffectGlow", [](glm::vec2 p) {
    float r = glm::length(p);
    float core = Cover(r - 16.0f);
    float halo = std::exp(-std::pow(std::max(0.0f, r - 12.0f) / 22.0f, 2.0f));
    float angle = std::atan2(p.y, p.x);
    float rays = std::pow(std::abs(std::cos(angle * 4.0f)), 24.0f) * std::exp(-r / 40.0f) * Cover(r - 60.0f);
    glm::vec4 c{1.0f, 0.92f, 0.55f, std::clamp(halo * 0.85f + rays * 0.6f, 0.0f, 1.0f)};
    return Over(c, {1.0f, 1.0f, 0.96f, core});
  });
}

}  // namespace

std::shared_ptr<Sprite> DieBodySprite() {
  static const auto sprite = MakeBody();
  return sprite;
}

std::shared_ptr<Sprite> DiePipsSprite() {
  static const auto sprite = MakePips();
  return sprite;
}

std::shared_ptr<Sprite> DiceEffectSprite(DiceEffect effect) {
  static const auto shiny = MakeShiny();
  static const auto glass = MakeGlass();
  static const auto glow = MakeGlow();
  switch (effect) {
    case DiceEffect::Shiny: return shiny;
    case DiceEffect::Glass: return glass;
    case DiceEffect::Glow: return glow;
    default: return nullptr;
  }
}

}  // namespace tumbo
