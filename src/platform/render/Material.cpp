/*
 * Stores a material's properties in three lists by value type, searched linearly by id. The
 * property setters and SetShader change a list or the shader and then raise the revision, even
 * when the value is the same as before. The getters fall back to a default when the id is absent.
 */
#include "platform/render/Material.h"

#include <algorithm>

#include "platform/host/Assert.h"
#include "platform/render/Texture.h"

namespace tumbo {
namespace {

// Keeps ids unique within a list: an existing entry is overwritten in place, a new one goes at the
// end.
template <class T>
void Put(std::vector<Material::Entry<T>>& list, PropertyId id, T value) {
  TUMBO_ASSERT(id > 0, "material property ids come from Shader::PropertyToID");
  for (auto& e : list)
    if (e.id == id) {
      e.value = std::move(value);
      return;
    }
  list.push_back({id, std::move(value)});
}

// The pointer goes into the list itself, so it holds only until the next Put that adds an entry.
template <class T>
const T* Get(const std::vector<Material::Entry<T>>& list, PropertyId id) {
  for (auto& e : list)
    if (e.id == id) return &e.value;
  return nullptr;
}

}  // namespace

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : _shader(std::move(shader)), _name(std::move(name)) {}

std::shared_ptr<Material> Material::Create(std::shared_ptr<Shader> shader, std::string name) {
  TUMBO_ASSERT(shader != nullptr, "a material needs a shader");
  return std::shared_ptr<Material>(new Material(std::move(shader), std::move(name)));
}

std::shared_ptr<Material> Material::CopyOf(const Material& other) {
  // The copy shares the texture objects, and its revision starts at 0 whatever the other's was.
  auto m = Create(other._shader, other._name);
  m->_textures = other._textures;
  m->_floats = other._floats;
  m->_colors = other._colors;
  return m;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
  TUMBO_ASSERT(shader != nullptr, "a material needs a shader");
  _shader = std::move(shader);
  ++_revision;
}

PropertyId Material::ColorId() {
  static const PropertyId id = Shader::PropertyToID("Color");
  return id;
}

void Material::SetTexture(PropertyId id, std::shared_ptr<Texture> texture) {
  Put(_textures, id, std::move(texture));
  ++_revision;
}
void Material::SetFloat(PropertyId id, float value) {
  Put(_floats, id, value);
  ++_revision;
}
void Material::SetColor(PropertyId id, glm::vec4 color) {
  Put(_colors, id, color);
  ++_revision;
}

std::shared_ptr<Texture> Material::GetTexture(PropertyId id) const {
  auto* t = Get(_textures, id);
  return t ? *t : nullptr;
}
float Material::GetFloat(PropertyId id) const {
  auto* f = Get(_floats, id);
  return f ? *f : 0.0f;
}
glm::vec4 Material::GetColor(PropertyId id) const {
  auto* c = Get(_colors, id);
  return c ? *c : glm::vec4(1.0f);
}
// A texture set to nullptr still counts as set, though GetTexture returns nullptr for it too.
bool Material::HasTexture(PropertyId id) const { return Get(_textures, id) != nullptr; }
bool Material::HasFloat(PropertyId id) const { return Get(_floats, id) != nullptr; }
bool Material::HasColor(PropertyId id) const { return Get(_colors, id) != nullptr; }

}  // namespace tumbo
