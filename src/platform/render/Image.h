#pragma once
// Writing pictures: PNG files of RGBA pixels (screenshots).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tumbo {

/// Writes width x height RGBA pixels (top row first) as a PNG, through a temporary file renamed
/// into place. False with `error` set naming the path when writing fails.
bool WritePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error);

}  // namespace tumbo
