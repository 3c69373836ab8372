/*
 * Holds two process-wide tables: property names numbered as they are first asked for, and the
 * built-in shaders. The numbering changes at run time, so a mutex guards it. The shader library is
 * filled once, on first use, from the descriptions below and is only read afterwards, which is why
 * repeated lookups share one object.
 */
#include "platform/render/Shader.h"

#include <map>
#include <mutex>
#include <unordered_map>

namespace tumbo {
namespace {

struct PropertyRegistry {
  std::mutex mutex;
  std::unordered_map<std::string, PropertyId> ids;
  // The empty name takes index 0, so real ids start at 1 and an id is directly an index into this
  // vector.
  std::vector<std::string> names{""};
};

PropertyRegistry& Properties() {
  static PropertyRegistry registry;
  return registry;
}

std::vector<ShaderDesc> BuiltInDescs() {
  std::vector<ShaderDesc> d;
  constexpr std::uint32_t lit = kShadowed | kGlowLit;
  d.push_back({.name = "Tumbo/Standard", .fragmentFile = "standard.frag", .switches = lit});
  d.push_back({.name = "Tumbo/DiceRegular", .fragmentFile = "dice_regular.frag", .switches = lit | kLacquered});
  d.push_back({.name = "Tumbo/DiceGlass",
               .fragmentFile = "dice_glass.frag",
               .queue = RenderQueue::Transparent,
               .blend = true,
               .switches = lit});
  d.push_back({.name = "Tumbo/DiceGlow", .fragmentFile = "dice_glow.frag", .emissive = true, .switches = lit});
  // Out of play: no shadows of others, but the glow of the dice in play.
  d.push_back({.name = "Tumbo/DiceDisabled",
               .fragmentFile = "dice_disabled.frag",
               .queue = RenderQueue::Transparent,
               .blend = true,
               .switches = kGlowLit});
  d.push_back({.name = "Tumbo/Floor", .fragmentFile = "floor.frag", .switches = lit | kContactShaded | kBakedLight});
  return d;
}

std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Library() {
  static std::map<std::string, std::shared_ptr<Shader>, std::less<>> library = [] {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> m;
    for (auto& desc : BuiltInDescs()) {
      // Copied first because the description, name included, is moved into the shader in the next
      // statement.
      std::string name = desc.name;
      m.emplace(std::move(name), std::make_shared<Shader>(std::move(desc)));
    }
    return m;
  }();
  return library;
}

}  // namespace

PropertyId Shader::PropertyToID(std::string_view name) {
  auto& r = Properties();
  // Held over both the search and the insertion, so two threads asking for the same new name
  // cannot give it two ids.
  std::lock_guard lock(r.mutex);
  auto it = r.ids.find(std::string(name));
  if (it != r.ids.end()) return it->second;
  // Taken before the name is appended, so it equals the index the name is about to get: the first
  // name finds size 1 and becomes id 1, the second becomes 2.
  auto id = static_cast<PropertyId>(r.names.size());
  r.names.emplace_back(name);
  r.ids.emplace(std::string(name), id);
  return id;
}

std::string Shader::PropertyName(PropertyId id) {
  auto& r = Properties();
  std::lock_guard lock(r.mutex);
  if (id <= 0 || static_cast<std::size_t>(id) >= r.names.size()) return {};
  // Returns a copy made under the lock, since a later registration may reallocate the vector and
  // would invalidate a reference.
  return r.names[static_cast<std::size_t>(id)];
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto& lib = Library();
  auto it = lib.find(name);
  return it == lib.end() ? nullptr : it->second;
}

std::vector<std::string> Shader::BuiltInNames() {
  std::vector<std::string> names;
  for (auto& [name, shader] : Library()) names.push_back(name);
  return names;
}

}  // namespace tumbo
