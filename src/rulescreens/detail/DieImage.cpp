#include "rulescreens/detail/DieImage.h"

#include <algorithm>
#include <cmath>

#include "look/DieLook.h"
#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "shell/UiKit.h"

namespace tumbo {
namespace {

constexpr int kCell = 128;
constexpr float kMargin = 0.04f;

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

const std::array<std::shared_ptr<Sprite>, 6>& DieImage::FaceSprites() {
  static const std::array<std::shared_ptr<Sprite>, 6> sprites = [] {
    // Same atlas order as the dice's pip texture: value k in column (k-1) % 3, row (k-1) / 3.
    TextureDesc desc{.name = "Sprites/DieFaces", .width = kCell * 3, .height = kCell * 2};
    auto texture = Texture::CreateLazy(desc, [](std::uint8_t* px, int w, int h) {
      const float soft = 1.2f / static_cast<float>(kCell);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int c = x / kCell, r = y / kCell;
          const int value = r * 3 + c + 1;
          const float s = (static_cast<float>(x - c * kCell) + 0.5f) / kCell - 0.5f;
          const float t = 0.5f - (static_cast<float>(y - r * kCell) + 0.5f) / kCell;
          // The pips sit a little larger on the picture than on the die: the face has no bevel.
          const float pip = PipCoverage(value, s * 0.86f, t * 0.86f, soft);
          // A faint shade towards the lower edge gives the flat face some body.
          const float face = 0.97f - 0.06f * std::max(0.0f, -t);
          const float v = face * (1.0f - pip) + 0.14f * pip;
          std::uint8_t* o = px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
          o[0] = o[1] = Byte(v);
          o[2] = Byte(v * 1.01f + 0.004f);
          // The face: a rounded square a little inside the cell, so dice in a row stand apart.
          const float half = 0.5f - kMargin, radius = 0.17f;
          const float qx = std::max(std::abs(s) - (half - radius), 0.0f);
          const float qy = std::max(std::abs(t) - (half - radius), 0.0f);
          const float edge = std::hypot(qx, qy) - radius;
          o[3] = Byte(0.5f - edge / (2.0f * soft));
        }
    });
    std::array<std::shared_ptr<Sprite>, 6> out;
    for (int k = 1; k <= 6; ++k) {
      const float c = static_cast<float>((k - 1) % 3), r = static_cast<float>((k - 1) / 3);
      out[static_cast<std::size_t>(k - 1)] =
          Sprite::Create("DieFace" + std::to_string(k), texture, {c / 3.0f, r / 2.0f, (c + 1) / 3.0f, (r + 1) / 2.0f});
    }
    return out;
  }();
  return sprites;
}

DieImage& DieImage::Build(SceneObject& parent, std::string name, float size) {
  SceneObject& o = UiKit::Element(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {size, size});
  UiKit::Panel(o, {1, 1, 1, 1}).raycastTarget = false;
  return o.AddComponent<DieImage>();
}

void DieImage::OnCreated() { _image = Object().GetComponent<Image>(); }

void DieImage::OnFirstActive() {
  if (_sprite) UpdateView();
}

void DieImage::SetValue(int value) {
  TUMBO_ASSERT(value >= 1 && value <= 6, "DieImage::SetValue takes a face from 1 to 6, not " + std::to_string(value));
  _value = value;
  _sprite = sprites[static_cast<std::size_t>(value - 1)];
  if (_image) UpdateView();
}

void DieImage::UpdateView() {
  if (_image) _image->sprite = _sprite;
}

}  // namespace tumbo
