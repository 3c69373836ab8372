#include "platform/render/TextureCache.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/storage/Files.h"

namespace tumbo {
namespace {

// The file: this header, the content key's bytes, then the pixels.
constexpr std::array<char, 8> kMagic = {'T', 'U', 'M', 'B', 'O', 'T', 'E', 'X'};
// Raise when the layout of the file changes.
constexpr std::uint32_t kLayoutVersion = 1;
// Longer content keys are a programming error.
constexpr std::uint32_t kMaxKeyBytes = 4096;

struct Header {
  std::array<char, 8> magic;
  std::uint32_t layout;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t encoding;
  std::uint32_t keyBytes;
  std::uint32_t reserved;
  std::uint64_t checksum;
};
static_assert(sizeof(Header) == 40);

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
  return h;
}

// Eight bytes a step: a few milliseconds for the largest texture, where FNV byte by byte is not.
std::uint64_t Checksum(const std::uint8_t* data, std::size_t n) {
  std::uint64_t h = kFnvOffset;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, data + i, 8);
    h = (h ^ word) * kFnvPrime;
    h ^= h >> 29;
  }
  return Fnv(h, data + i, n - i);
}

std::string FileName(const TextureDesc& desc) {
  std::uint64_t h = Fnv(kFnvOffset, &kLayoutVersion, sizeof kLayoutVersion);
  const std::int32_t size[3] = {desc.width, desc.height, static_cast<std::int32_t>(desc.encoding)};
  h = Fnv(h, size, sizeof size);
  h = Fnv(h, desc.contentKey.data(), desc.contentKey.size());
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.tex", static_cast<unsigned long long>(h));
  return name;
}

std::size_t PixelBytes(const TextureDesc& d) {
  return static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height) * 4;
}

struct State {
  std::mutex mutex;
  std::optional<std::filesystem::path> dir;  // unset: the default, looked up on first use
  bool off = false;                          // a store failed: no more tries this run
  bool tidied = false;                       // stale temporary files removed
};

State& Shared() {
  static State state;
  return state;
}

std::filesystem::path DirectoryLocked(State& s) {
  if (!s.dir) s.dir = TextureCache::DefaultDirectory();
  return *s.dir;
}

}  // namespace

std::filesystem::path TextureCache::DefaultDirectory() {
#ifdef __EMSCRIPTEN__
  return {};
#else
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "tumbo";
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return std::filesystem::path(home) / ".cache" / "tumbo";
  return {};
#endif
}

void TextureCache::SetDirectory(std::filesystem::path dir) {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  s.dir = std::move(dir);
  s.off = false;
  s.tidied = false;
}

std::filesystem::path TextureCache::Directory() {
  State& s = Shared();
  std::lock_guard lock(s.mutex);
  return DirectoryLocked(s);
}

std::uint64_t TextureCache::Hash(std::string_view bytes) { return Fnv(kFnvOffset, bytes.data(), bytes.size()); }

std::filesystem::path TextureCache::FileFor(const TextureDesc& desc) { return Directory() / FileName(desc); }

bool TextureCache::Load(const TextureDesc& desc, std::uint8_t* rgba) {
  if (desc.contentKey.empty() || Directory().empty()) return false;
  const std::filesystem::path path = FileFor(desc);
  if (KindOf(path) == FileKind::Missing) return false;
  auto damaged = [&](const std::string& what) {
    Log::Warning("Texture cache: " + path.string() + " " + what + "; the texture '" + desc.name + "' is made again");
    return false;
  };
  const std::size_t pixels = PixelBytes(desc);
  const std::size_t expected = sizeof(Header) + desc.contentKey.size() + pixels;
  // Only a regular file is read (a FIFO put there would block), and nothing longer than the file
  // this texture would be.
  auto bytes = ReadWholeFile(path, expected);
  if (!bytes) return damaged("cannot be used (" + bytes.Error() + ")");
  if (bytes->size() != expected) return damaged("has the wrong size (cut short or foreign)");
  Header h{};
  std::memcpy(&h, bytes->data(), sizeof h);
  if (h.magic != kMagic || h.layout != kLayoutVersion) return damaged("is not a texture cache file of this version");
  const char* key = reinterpret_cast<const char*>(bytes->data() + sizeof h);
  if (h.width != static_cast<std::uint32_t>(desc.width) || h.height != static_cast<std::uint32_t>(desc.height) ||
      h.encoding != static_cast<std::uint32_t>(desc.encoding) || h.keyBytes != desc.contentKey.size() ||
      std::string_view(key, desc.contentKey.size()) != desc.contentKey)
    return damaged("holds another texture");
  const std::uint8_t* stored = bytes->data() + sizeof h + desc.contentKey.size();
  if (Checksum(stored, pixels) != h.checksum) return damaged("is damaged (checksum)");
  std::memcpy(rgba, stored, pixels);
  return true;
}

void TextureCache::Store(const TextureDesc& desc, const std::uint8_t* rgba) {
  if (desc.contentKey.empty()) return;
  State& s = Shared();
  // One store at a time: two fills of the same key would share a temporary file name.
  std::lock_guard lock(s.mutex);
  const std::filesystem::path dir = DirectoryLocked(s);
  if (dir.empty() || s.off) return;
  auto fail = [&](const std::string& why) {
    s.off = true;
    Log::Info("Texture cache: " + why + "; textures are made at every start");
  };
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail("cannot make " + dir.string() + " (" + ec.message() + ")");
  if (!std::exchange(s.tidied, true)) RemoveStaleTempFiles(dir);
  Header h{};
  h.magic = kMagic;
  h.layout = kLayoutVersion;
  h.width = static_cast<std::uint32_t>(desc.width);
  h.height = static_cast<std::uint32_t>(desc.height);
  h.encoding = static_cast<std::uint32_t>(desc.encoding);
  h.keyBytes = static_cast<std::uint32_t>(desc.contentKey.size());
  if (h.keyBytes > kMaxKeyBytes) return fail("the content key of '" + desc.name + "' is too long");
  const std::size_t pixels = PixelBytes(desc);
  h.checksum = Checksum(rgba, pixels);
  // Written in pieces through a temporary file renamed into place at the end (no second copy of
  // the pixels in memory); only over a regular file or nothing.
  const std::filesystem::path path = dir / FileName(desc);
  if (Status regular = CheckRegularOrMissing(path); !regular) return fail(regular.Error());
  auto out = OutputFile::Open(path);
  if (!out) return fail(out.Error());
  out->Write(std::string_view(reinterpret_cast<const char*>(&h), sizeof h));
  out->Write(desc.contentKey);
  constexpr std::size_t kPiece = 1 << 16;
  for (std::size_t at = 0; at < pixels; at += kPiece)
    out->Write(std::string_view(reinterpret_cast<const char*>(rgba) + at, std::min(kPiece, pixels - at)));
  if (Status committed = out->Commit(); !committed) fail(committed.Error());
}

}  // namespace tumbo
