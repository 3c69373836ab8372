#pragma once
// Generated textures kept on disk by their content, so a start finds them made instead of making
// them again: one file per texture under $XDG_CACHE_HOME/tumbo (else ~/.cache/tumbo).
//
// A file is named by a hash of everything that decides the pixels (the texture's content key, its
// size and encoding, the file layout's version) and holds that key and a checksum of the pixels:
// a damaged, cut or foreign file is ignored (logged once, as it is then made again and replaced).
// Files are written whole through a temporary file and a rename, so a reader never sees half of
// one. The cache holds nothing but what the app's own generators make, never user data; a
// directory that cannot be made or written just means no cache. Safe to use from any thread.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tumbo {

struct TextureDesc;

class TextureCache {
 public:
  /// $XDG_CACHE_HOME/tumbo, else $HOME/.cache/tumbo; empty when neither is set (and in the
  /// browser, whose files live in memory).
  [[nodiscard]] static std::filesystem::path DefaultDirectory();
  /// Where the cache lives from now on (tests); empty switches the cache off.
  static void SetDirectory(std::filesystem::path dir);
  [[nodiscard]] static std::filesystem::path Directory();
  /// The file that holds the texture `desc` describes (its content key must not be empty).
  [[nodiscard]] static std::filesystem::path FileFor(const TextureDesc& desc);
  /// Fills `rgba` (width * height * 4 bytes) from the cache; false on a miss, when the file is
  /// unusable or without a cache.
  static bool Load(const TextureDesc& desc, std::uint8_t* rgba);
  /// The 64-bit hash the cache names its files by, for other entries of the cache directory.
  [[nodiscard]] static std::uint64_t Hash(std::string_view bytes);
  /// Keeps the pixels for the next start; a failure is logged once and switches the cache off
  /// for the rest of the run.
  static void Store(const TextureDesc& desc, const std::uint8_t* rgba);
};

}  // namespace tumbo
