#pragma once
// A picture for an Image: a texture and the part of it to show. Sprites are made by code.

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "platform/render/Texture.h"

namespace tumbo {

struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  /// (u0, v0, u1, v1): (u0, v0) is the top-left corner of the picture in the texture.
  glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};

  static std::shared_ptr<Sprite> Create(std::string name, std::shared_ptr<Texture> texture,
                                        glm::vec4 uv = {0.0f, 0.0f, 1.0f, 1.0f}) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = std::move(texture);
    s->uv = uv;
    return s;
  }
  /// Width / height of the shown part in texels (1 without a texture).
  [[nodiscard]] float Aspect() const {
    if (!texture) return 1.0f;
    float w = (uv.z - uv.x) * static_cast<float>(texture->Width());
    float h = (uv.w - uv.y) * static_cast<float>(texture->Height());
    return h != 0.0f ? w / h : 1.0f;
  }
};

}  // namespace tumbo
