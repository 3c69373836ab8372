#pragma once
// What the binary was built from, for `tumbo --version`.

namespace tumbo {

/// The commit of the sources (git describe, "-dirty" when they had changes), or "unknown".
const char* BuildCommit();

}  // namespace tumbo
