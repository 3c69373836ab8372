#pragma once
// Linked GL programs kept on disk as the driver's own binaries, beside the texture cache (one
// file per program under $XDG_CACHE_HOME/tumbo), so a later start links them without compiling.
//
// A start that never calls the GLSL compiler also never builds the compiler's built-in function
// library and types, which stay in the process once made (about 6 MB on llvmpipe). What is drawn
// does not change: the binary is what linking the same sources made on this driver.
//
// A file is named by a hash of the driver's vendor, renderer and version strings and of the
// program's sources and attribute bindings. The driver checks its own binaries and refuses one of
// another build or a damaged one; a refused or foreign file just means the program is compiled
// again and the file replaced. Without a cache directory, or where the context offers no binary
// formats (WebGL), nothing is kept. Needs a current context; safe on any thread with its own.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/render/GlDialect.h"

namespace tumbo {

class ProgramBinaries {
 public:
  /// The kept binary of the program linked from these full sources, with the attribute locations
  /// `bindings` names (how the caller binds them, "aPosition=0 aNormal=1"; empty when the
  /// sources place them).
  ProgramBinaries(const std::string& vertex, const std::string& fragment, const std::string& bindings = {});

  /// Links `program` (new, nothing attached) from the kept binary: true when the driver took it.
  bool Load(GLuint program) const;
  /// Before linking `program` from the sources: lets the driver hand out its binary afterwards.
  void BeforeLink(GLuint program) const;
  /// After `program` linked from the sources: keeps its binary for the next start (a failure to
  /// write is logged at debug level; the program is made from sources again next time).
  void Store(GLuint program) const;

 private:
  std::uint64_t _hash = 0;
  std::filesystem::path _file;
};

}  // namespace tumbo
