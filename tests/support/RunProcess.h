#pragma once
// Runs a shell command line and collects what it prints (stdout and stderr together) and its exit
// code; the CLI and end-to-end tests drive the real tumbo binary through it.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tumbo::testing {

struct ProcessResult {
  int code = -1;       ///< exit code, or -1 when the process did not exit normally
  std::string output;  ///< stdout and stderr together
};

inline ProcessResult RunShell(const std::string& commandLine) {
  ProcessResult result;
  FILE* pipe = ::popen((commandLine + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
  int status = ::pclose(pipe);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace tumbo::testing
