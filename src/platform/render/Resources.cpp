/*
 * Keeps one table from path to maker, made texture and load count, shared by all the static
 * functions here. Registering only stores the maker; the first load runs it and keeps the result
 * for later loads. A load of an unknown path leaves an entry without a maker, so the queries for
 * registered textures test the maker, not mere presence.
 */
#include "platform/render/Resources.h"

#include <map>

#include "platform/host/Assert.h"
#include "platform/log/Log.h"
#include "platform/render/Texture.h"

namespace tumbo {
namespace {

struct Entry {
  Resources::TextureMaker make;
  std::shared_ptr<Texture> made;
  int loads = 0;
};

std::map<std::string, Entry, std::less<>>& Table() {
  static std::map<std::string, Entry, std::less<>> table;
  return table;
}

}  // namespace

void Resources::RegisterTexture(std::string path, TextureMaker make) {
  TUMBO_ASSERT_MAIN_THREAD();
  TUMBO_ASSERT(static_cast<bool>(make), "resource '" + path + "' needs a maker");
  // Replacing a maker keeps the path's load count, and callers that already hold the old texture
  // keep it alive through their own pointer.
  auto& e = Table()[std::move(path)];
  e.make = std::move(make);
  e.made = nullptr;
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path) {
  TUMBO_ASSERT_MAIN_THREAD();
  auto& table = Table();
  auto it = table.find(path);
  if (it == table.end()) {
    // Count failed loads too, so a caller that retries a missing resource shows in tests.
    auto& e = table[std::string(path)];
    ++e.loads;
    Log::Warning("No texture resource at '" + std::string(path) + "'");
    return nullptr;
  }
  auto& e = it->second;
  ++e.loads;
  // If a maker returns null, nothing is kept and the next load runs it again. Entries left by
  // failed loads have an empty maker, which would throw if called.
  if (!e.made && e.make) e.made = e.make();
  if (!e.made) Log::Warning("No texture resource at '" + std::string(path) + "'");
  return e.made;
}

std::shared_ptr<Texture> Resources::Made(std::string_view path) {
  TUMBO_ASSERT_MAIN_THREAD();
  auto& table = Table();
  auto it = table.find(path);
  return it == table.end() ? nullptr : it->second.made;
}

bool Resources::HasTexture(std::string_view path) {
  auto& table = Table();
  auto it = table.find(path);
  return it != table.end() && static_cast<bool>(it->second.make);
}

int Resources::LoadCount(std::string_view path) {
  auto& table = Table();
  auto it = table.find(path);
  return it == table.end() ? 0 : it->second.loads;
}

std::vector<std::string> Resources::TexturePaths() {
  std::vector<std::string> paths;
  // The map's order gives the sorted result.
  for (auto& [path, e] : Table())
    if (e.make) paths.push_back(path);
  return paths;
}

void Resources::Clear() { Table().clear(); }

}  // namespace tumbo
