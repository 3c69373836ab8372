#pragma once
// Writing pictures: PNG files of RGBA pixels (screenshots).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/Result.h"

namespace tumbo {

/// Writes width x height RGBA pixels (top row first) as a PNG (an output the user names: see
/// WriteOutputFile). A failure names the path.
Status WritePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace tumbo
