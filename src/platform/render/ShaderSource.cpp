/*
 * Picks the folder that holds the shaders and turns one shader file into a single text with its
 * includes pasted in. The expansion is recursive: its calls share one output string and one set of
 * names already taken, and the first failure ends the load.
 */
#include "platform/render/ShaderSource.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

namespace tumbo {
namespace {

std::filesystem::path ExecutableDir() {
  // With the error_code overload a failed lookup gives an empty path instead of an exception.
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : exe.parent_path();
}

Status Expand(const std::filesystem::path& dir, const std::string& file, std::set<std::string>& seen,
              std::string& out) {
  // Recorded before the file is read, so a cycle ends: a includes b, b includes a, and the second
  // a adds nothing. Names are compared as written.
  if (!seen.insert(file).second) return {};
  std::ifstream in(dir / file);
  if (!in) return Failure{"cannot read shader file '" + (dir / file).string() + "'"};
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    auto pos = line.find("#include");
    if (pos != std::string::npos && line.find_first_not_of(" \t") == pos) {
      // In #include "a.glsl" the quotes are at 9 and 16, so the name is the 6 characters from 10.
      auto a = line.find('"', pos);
      auto b = a == std::string::npos ? a : line.find('"', a + 1);
      if (b == std::string::npos) return Failure{file + ":" + std::to_string(lineNo) + ": #include needs a quoted file name"};
      if (Status inner = Expand(dir, line.substr(a + 1, b - a - 1), seen, out); !inner) return inner;
      continue;
    }
    out += line;
    out += '\n';
  }
  return {};
}

}  // namespace

std::filesystem::path ShaderDirectory() {
  std::error_code ec;
  // Returned without checking that it exists; a wrong folder shows up later as a read failure.
  if (const char* env = std::getenv("TUMBO_SHADER_DIR"); env && *env) return env;
  // An installed binary takes the shaders installed beside it (PREFIX/bin -> PREFIX/share), even
  // where the tree it was built from still exists; a binary in its build tree finds none there.
  auto exe = ExecutableDir();
  if (auto installed = exe / ".." / "share" / "tumbo" / "shaders"; std::filesystem::is_directory(installed, ec))
    return installed.lexically_normal();
#ifdef TUMBO_SOURCE_DIR
  if (std::filesystem::path src = std::filesystem::path(TUMBO_SOURCE_DIR) / "assets" / "shaders";
      std::filesystem::is_directory(src, ec))
    return src;
#endif
  if (auto beside = exe / "assets" / "shaders"; std::filesystem::is_directory(beside, ec)) return beside;
  return std::filesystem::path("assets") / "shaders";
}

Result<std::string> LoadShaderSource(const std::filesystem::path& directory, const std::string& file) {
  std::set<std::string> seen;
  std::string out;
  if (Status expanded = Expand(directory, file, seen, out); !expanded) return Failure{expanded.Error()};
  return out;
}

}  // namespace tumbo
