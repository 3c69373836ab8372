/*
 * Turns a program's sources, bindings and driver strings into a hash that names its file, then
 * reads or writes the driver's binary under that name. The order is Load on a new program and, if
 * that returns false, BeforeLink, a link from the sources, then Store. An empty _file, left when
 * binary formats or the cache directory are lacking, makes all three methods do nothing, as does
 * an emscripten build.
 */
#include "platform/render/ProgramBinaries.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/log/Log.h"
#include "platform/render/TextureCache.h"
#include "platform/storage/Files.h"

namespace tumbo {
namespace {

constexpr std::uint32_t kMagic = 0x7072626dU;  // "mbrp"
// The largest binary read back; llvmpipe's are a few hundred kilobytes.
[[maybe_unused]] constexpr std::uint64_t kMostBytes = 16ull << 20;

// Written and read as raw bytes, so its layout is the file format: 16 bytes, then the driver's
// binary.
struct Header {
  std::uint32_t magic = kMagic;
  std::uint32_t format = 0;
  std::uint64_t hash = 0;
};

bool BinariesOffered() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  // Program binaries are core from GL 4.1; an older context needs the extension.
  if (gl::Version() < 41 && !gl::HasExtension("GL_ARB_get_program_binary")) return false;
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  // A driver may have the calls but offer no format, and then nothing could be stored.
  return formats > 0;
#endif
}

}  // namespace

ProgramBinaries::ProgramBinaries(const std::string& vertex, const std::string& fragment, const std::string& bindings) {
  if (!BinariesOffered()) return;
  std::filesystem::path dir = TextureCache::Directory();
  if (dir.empty()) return;
  std::string key;
  for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    key += std::string(text ? text : "") + '\n';
  }
  // The separators keep text from sliding between the sources: "ab" with "c" makes another key
  // than "a" with "bc".
  key += bindings + '\n' + vertex + '\0' + fragment;
  _hash = TextureCache::Hash(key);
  char file[32];
  std::snprintf(file, sizeof file, "%016llx.prog", static_cast<unsigned long long>(_hash));
  _file = dir / file;
}

bool ProgramBinaries::Load(GLuint program) const {
#ifdef __EMSCRIPTEN__
  (void)program;
  return false;
#else
  if (_file.empty() || KindOf(_file) == FileKind::Missing) return false;
  auto bytes = ReadWholeFile(_file, kMostBytes);
  Header h;
  if (!bytes || bytes->size() <= sizeof h) return false;
  std::memcpy(&h, bytes->data(), sizeof h);
  // The hash inside must match the one in the name, so a copied or renamed file is refused.
  if (h.magic != kMagic || h.hash != _hash) return false;
  glProgramBinary(program, h.format, bytes->data() + sizeof h, static_cast<GLsizei>(bytes->size() - sizeof h));
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) Log::Debug("Program cache: the driver refused " + _file.string() + "; the program is compiled again");
  return ok != 0;
#endif
}

void ProgramBinaries::BeforeLink(GLuint program) const {
#ifdef __EMSCRIPTEN__
  (void)program;
#else
  // The hint takes effect at the next link, so it must be set before it.
  if (!_file.empty()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
}

void ProgramBinaries::Store(GLuint program) const {
#ifdef __EMSCRIPTEN__
  (void)program;
#else
  if (_file.empty()) return;
  GLint length = 0;
  glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || static_cast<std::uint64_t>(length) > kMostBytes) return;
  Header h;
  h.hash = _hash;
  std::vector<std::uint8_t> bytes(sizeof h + static_cast<std::size_t>(length));
  GLsizei written = 0;
  glGetProgramBinary(program, length, &written, &h.format, bytes.data() + sizeof h);
  if (written <= 0) return;
  bytes.resize(sizeof h + static_cast<std::size_t>(written));
  // Copied last, because glGetProgramBinary fills in h.format.
  std::memcpy(bytes.data(), &h, sizeof h);
  // Contexts on other threads (the shader warm-up) may store the same program at the same time,
  // and the two writes would share a temporary file.
  static std::mutex storing;
  std::lock_guard lock(storing);
  std::error_code ec;
  std::filesystem::create_directories(_file.parent_path(), ec);
  if (Status stored = WriteFileAtomic(_file, bytes); !stored) Log::Debug("Program cache: " + stored.Error());
#endif
}

}  // namespace tumbo
