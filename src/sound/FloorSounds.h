#pragma once
// What each floor sounds like under a die: every floor of the list belongs to one class.

#include <optional>
#include <string_view>

namespace tumbo {

/// How a surface answers an impact. The four floor classes, then the invisible walls and lid of
/// the box.
enum class SurfaceClass : int { Wood = 0, Soft = 1, Hard = 2, Metal = 3, Rim = 4 };
inline constexpr int kSurfaceClassCount = 5;
inline constexpr int kFloorClassCount = 4;

/// The class of the floor whose material has this name; nullopt for a name not in the floor list.
[[nodiscard]] std::optional<SurfaceClass> FloorClassOf(std::string_view floorName);
/// "wood", "soft", "hard", "metal", "rim".
[[nodiscard]] std::string_view SurfaceClassName(SurfaceClass surface);

}  // namespace tumbo
