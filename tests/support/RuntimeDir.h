#pragma once
// XDG_RUNTIME_DIR pointed at a short private folder of its own for one test (Unix socket paths
// must be short), restored afterwards; processes the test starts inherit it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tumbo::testing {

class RuntimeDir {
 public:
  RuntimeDir() {
    char name[] = "/tmp/tumbo-rt-XXXXXX";
    EXPECT_NE(::mkdtemp(name), nullptr);
    _path = name;
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) _old = old;
    ::setenv("XDG_RUNTIME_DIR", _path.c_str(), 1);
  }
  ~RuntimeDir() {
    if (_old) ::setenv("XDG_RUNTIME_DIR", _old->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  [[nodiscard]] const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
  std::optional<std::string> _old;
};

}  // namespace tumbo::testing
