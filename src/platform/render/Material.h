#pragma once
// A material: a shader plus property values set by id (textures, floats, colours).
//
// Properties a material does not set read as defaults in the shader (textures: white, floats: 0,
// colours: opaque white). Materials are shared by reference: a change shows on every renderer that
// uses the material, at the next frame.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/render/Shader.h"

namespace tumbo {

class Texture;

class Material {
 public:
  /// A new material with no properties set. Asserts a shader.
  static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader, std::string name = "");
  /// A new material with the shader and every property of `other`.
  static std::shared_ptr<Material> CopyOf(const Material& other);

  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  [[nodiscard]] const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  [[nodiscard]] const std::shared_ptr<Shader>& GetShader() const { return _shader; }
  void SetShader(std::shared_ptr<Shader> shader);

  void SetTexture(PropertyId id, std::shared_ptr<Texture> texture);
  void SetFloat(PropertyId id, float value);
  void SetColor(PropertyId id, glm::vec4 color);
  /// nullptr when not set.
  [[nodiscard]] std::shared_ptr<Texture> GetTexture(PropertyId id) const;
  /// 0 when not set.
  [[nodiscard]] float GetFloat(PropertyId id) const;
  /// Opaque white when not set.
  [[nodiscard]] glm::vec4 GetColor(PropertyId id) const;
  [[nodiscard]] bool HasTexture(PropertyId id) const;
  [[nodiscard]] bool HasFloat(PropertyId id) const;
  [[nodiscard]] bool HasColor(PropertyId id) const;

  /// The main colour: the colour property "Color" (the floor's tint, for instance).
  [[nodiscard]] glm::vec4 color() const { return GetColor(ColorId()); }
  void SetColor(glm::vec4 color) { SetColor(ColorId(), color); }
  /// Id of "Color".
  static PropertyId ColorId();

  template <class T>
  struct Entry {
    PropertyId id;
    T value;
  };
  [[nodiscard]] const std::vector<Entry<std::shared_ptr<Texture>>>& Textures() const { return _textures; }
  [[nodiscard]] const std::vector<Entry<float>>& Floats() const { return _floats; }
  [[nodiscard]] const std::vector<Entry<glm::vec4>>& Colors() const { return _colors; }
  [[nodiscard]] RenderQueue Queue() const { return _shader->Desc().queue; }
  /// Grows with every Set call (the renderer redraws the 3-D picture when it changes).
  [[nodiscard]] std::uint64_t Revision() const { return _revision; }

 private:
  Material(std::shared_ptr<Shader> shader, std::string name);
  std::shared_ptr<Shader> _shader;
  std::string _name;
  std::vector<Entry<std::shared_ptr<Texture>>> _textures;
  std::vector<Entry<float>> _floats;
  std::vector<Entry<glm::vec4>> _colors;
  std::uint64_t _revision = 0;
};

}  // namespace tumbo
