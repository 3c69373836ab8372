#pragma once
// Finding and reading the GLSL files of assets/shaders.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/host/Result.h"

namespace tumbo {

/// The shader folder: $TUMBO_SHADER_DIR when set, else the source tree's assets/shaders (builds
/// run from the build directory), else <executable>/../share/tumbo/shaders, else
/// <executable>/assets/shaders. The first folder that exists wins.
std::filesystem::path ShaderDirectory();

/// The file's text with every `#include "name"` line replaced by that file's text (same folder,
/// nested includes allowed, each file at most once). Fails naming the file when a file cannot be
/// read.
Result<std::string> LoadShaderSource(const std::filesystem::path& directory, const std::string& file);

}  // namespace tumbo
