#pragma once
// The Material Icons used by the app, by name. The icon font maps names to code points only in
// its stylesheet sources, so the code points we use are listed here (taken from that list).

#include <cstdint>
#include <optional>
#include <string_view>

namespace tumbo {

struct MaterialIcon {
  std::string_view name;
  char32_t codepoint;
};

inline constexpr MaterialIcon kMaterialIcons[] = {
    {"add", 0xe145},
    {"add_circle", 0xe147},
    {"apps", 0xe5c3},
    {"arrow_back", 0xe5c4},
    {"arrow_forward", 0xe5c8},
    {"auto_awesome", 0xe65f},
    {"autorenew", 0xe863},
    {"block", 0xe14b},
    {"brush", 0xe3ae},
    {"casino", 0xeb40},
    {"celebration", 0xea65},
    {"check", 0xe5ca},
    {"chevron_left", 0xe5cb},
    {"chevron_right", 0xe5cc},
    {"close", 0xe5cd},
    {"color_lens", 0xe3b7},
    {"dashboard", 0xe871},
    {"data_usage", 0xe1af},
    {"delete", 0xe872},
    {"delete_outline", 0xe92e},
    {"do_not_disturb", 0xe612},
    {"done", 0xe876},
    {"edit", 0xe3c9},
    {"expand_less", 0xe5ce},
    {"expand_more", 0xe5cf},
    {"format_list_bulleted", 0xe241},
    {"format_paint", 0xe243},
    {"grid_view", 0xe9b0},
    {"help", 0xe887},
    {"help_outline", 0xe8fd},
    {"info", 0xe88e},
    {"info_outline", 0xe88f},
    {"layers", 0xe53b},
    {"lightbulb", 0xe0f0},
    {"list", 0xe896},
    {"lock", 0xe897},
    {"mail", 0xe158},
    {"more_vert", 0xe5d4},
    {"palette", 0xe40a},
    {"play_arrow", 0xe037},
    {"policy", 0xea17},
    {"privacy_tip", 0xf0dc},
    {"refresh", 0xe5d5},
    {"remove", 0xe15b},
    {"remove_circle", 0xe15c},
    {"reorder", 0xe8fe},
    {"replay", 0xe042},
    {"restart_alt", 0xf053},
    {"rule", 0xf1c2},
    {"school", 0xe80c},
    {"settings", 0xe8b8},
    {"shuffle", 0xe043},
    {"sort", 0xe164},
    {"star", 0xe838},
    {"swap_vert", 0xe8d5},
    {"texture", 0xe421},
    {"toggle_off", 0xe9f5},
    {"toggle_on", 0xe9f6},
    {"touch_app", 0xe913},
    {"tune", 0xe429},
    {"undo", 0xe166},
    {"view_module", 0xe8f0},
    {"visibility_off", 0xe8f5},
    {"wallpaper", 0xe1bc},
};

/// The code point of a listed icon, or nullopt for a name that is not in the list.
constexpr std::optional<char32_t> MaterialIconCodepoint(std::string_view name) {
  for (const auto& icon : kMaterialIcons)
    if (icon.name == name) return icon.codepoint;
  return std::nullopt;
}

}  // namespace tumbo
