/*
 * Maps a floor's material name to the class of sound it makes, and a class to its lower-case name.
 * Both look-ups read only constant data and keep no state, so the order of calls does not matter.
 */
#include "sound/FloorSounds.h"

#include <array>
#include <utility>

namespace tumbo {
namespace {

// Woven and wooden floors knock; cloth, leather, cork and sand muffle; stone and tiles click;
// metal rings briefly.
constexpr std::array<std::pair<std::string_view, SurfaceClass>, 24> kFloorClasses{{
    {"WoodHard", SurfaceClass::Wood},      {"WoodOak", SurfaceClass::Wood},     {"WoodWalnut", SurfaceClass::Wood},
    {"Parquet", SurfaceClass::Wood},       {"Bamboo", SurfaceClass::Wood},      {"Rattan", SurfaceClass::Wood},
    {"Felt", SurfaceClass::Soft},          {"Velvet", SurfaceClass::Soft},      {"Cork", SurfaceClass::Soft},
    {"Leather", SurfaceClass::Soft},       {"Suede", SurfaceClass::Soft},       {"Linen", SurfaceClass::Soft},
    {"Denim", SurfaceClass::Soft},         {"Tweed", SurfaceClass::Soft},       {"Carpet", SurfaceClass::Soft},
    {"Sand", SurfaceClass::Soft},          {"Marble", SurfaceClass::Hard},      {"Granite", SurfaceClass::Hard},
    {"Slate", SurfaceClass::Hard},         {"Concrete", SurfaceClass::Hard},    {"Terrazzo", SurfaceClass::Hard},
    {"Tiles", SurfaceClass::Hard},         {"BrushedMetal", SurfaceClass::Metal}, {"DiamondPlate", SurfaceClass::Metal},
}};

}  // namespace

// Walks the table and compares whole names, so case counts: "Felt" gives Soft, "felt" gives
// nullopt. A new floor needs a row in the table, and the array's size of 24 must grow with it.
std::optional<SurfaceClass> FloorClassOf(std::string_view floorName) {
  for (const auto& [name, surface] : kFloorClasses)
    if (name == floorName) return surface;
  return std::nullopt;
}

std::string_view SurfaceClassName(SurfaceClass surface) {
  switch (surface) {
    case SurfaceClass::Wood: return "wood";
    case SurfaceClass::Soft: return "soft";
    case SurfaceClass::Hard: return "hard";
    case SurfaceClass::Metal: return "metal";
    case SurfaceClass::Rim: return "rim";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "?";
}

}  // namespace tumbo
