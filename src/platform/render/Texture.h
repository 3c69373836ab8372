#pragma once
// A 2-D texture made by code: RGBA8 pixels on the CPU (the GPU copy is the backend's).
//
// Pixel rows are stored first row first; texture coordinate v = 0 is the first row. A texture can
// be lazy: its pixels are computed by a fill function the first time anything needs them (the GPU
// upload or Pixels()), so content that is never shown costs nothing. StartFill runs the fill on a
// worker thread ahead of that first use (fill functions must then be safe to run on any thread,
// alongside other textures' fills). A lazy texture keeps its fill, so once uploaded its CPU copy
// can be let go (ReleasePixels) and made again if anything asks for it.
//
// A lazy texture with a content key is kept in the texture cache (TextureCache.h): a fill first
// looks there and stores what it made.

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace tumbo {

/// How the four bytes of a texel are read by shaders.
enum class TextureEncoding {
  /// Colour: red, green, blue in sRGB, decoded to linear when sampled; alpha linear.
  Srgb,
  /// Data (masks, normal maps): bytes map linearly to 0..1.
  Linear,
};

struct TextureDesc {
  std::string name;
  int width = 0;
  int height = 0;
  TextureEncoding encoding = TextureEncoding::Srgb;
  /// Repeat outside 0..1 (floors); clamp to the edge otherwise.
  bool repeat = false;
  /// Mipmaps with trilinear and anisotropic filtering.
  bool mipmaps = true;
  /// Linear data whose blue byte is always 0 and alpha always 255 (a pips mask): the GPU keeps
  /// only red and green, half the memory, and sampling reads the same four values. The CPU
  /// pixels stay RGBA.
  bool redGreenOnly = false;
  /// Everything besides the size and encoding that decides a lazy texture's pixels: the
  /// generator's name and version and its parameters ("D6Pips v3"). Bump the version whenever the
  /// generator's output changes. Empty: never cached.
  std::string contentKey = {};
};

class Texture {
 public:
  /// Fills a width * height * 4 byte buffer (RGBA, first row first).
  using Fill = std::function<void(std::uint8_t* rgba, int width, int height)>;

  /// A texture with the given pixels (width * height * 4 bytes; asserts the size).
  static std::shared_ptr<Texture> Create(TextureDesc desc, std::vector<std::uint8_t> rgba);
  /// A texture whose pixels are made by `fill` on first use.
  static std::shared_ptr<Texture> CreateLazy(TextureDesc desc, Fill fill);

  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  [[nodiscard]] const TextureDesc& Desc() const { return _desc; }
  [[nodiscard]] const std::string& Name() const { return _desc.name; }
  [[nodiscard]] int Width() const { return _desc.width; }
  [[nodiscard]] int Height() const { return _desc.height; }
  /// The pixels, computed now if the texture is lazy and was not needed before (waiting for a
  /// fill started by StartFill).
  [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const;
  /// True once the pixels exist (a lazy texture that nothing used yet answers false).
  [[nodiscard]] bool HasPixels() const { return _made && !_filling.valid(); }
  /// Starts computing a lazy texture's pixels on a worker thread; does nothing when they exist or
  /// are being made. Main thread, like Pixels().
  void StartFill() const;
  /// Frees the CPU copy of a lazy texture's pixels (after the GPU upload); Pixels() makes them
  /// again. Does nothing for a texture made from given pixels or while a fill runs. Main thread.
  void ReleasePixels() const;
  /// Takes the description and fill of the lazy texture `lazy` (a new size, say): everything
  /// holding this texture shows the new content, made on next use and uploaded again (the GPU
  /// copy of the old one stays with its backend until the backend goes). Main thread.
  void Replace(const Texture& lazy);
  /// Seconds spent in fill functions so far, process-wide (start-up timings).
  static double FillSeconds();
  /// The RGBA texel at (x, y), wrapping or clamping like the sampler would.
  [[nodiscard]] std::uint32_t TexelAt(int x, int y) const;

  /// Slot for the GPU backend's texture object: valid only for the backend whose id is in
  /// backendOwner (0 = none), so objects outliving a backend are uploaded again by the next.
  mutable std::uint32_t backendHandle = 0;
  mutable std::uint32_t backendOwner = 0;

 private:
  Texture(TextureDesc desc, std::vector<std::uint8_t> rgba, Fill fill);
  TextureDesc _desc;
  mutable std::vector<std::uint8_t> _pixels;
  /// The fill of a lazy texture (shared with a worker that runs it); null for given pixels.
  std::shared_ptr<const Fill> _fill;
  /// The pixels exist or are being made.
  mutable bool _made = false;
  mutable std::future<void> _filling;
};

}  // namespace tumbo
