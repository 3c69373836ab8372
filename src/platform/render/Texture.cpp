/*
 * Holds RGBA pixels that are either given at creation or made on demand by a fill function, on the
 * calling thread or on a worker. _made and _filling together tell the state: not made, being made,
 * or ready. Pixels() waits for a running fill or runs a missing one, and TexelAt reads through it;
 * ReleasePixels and Replace take a lazy texture's pixels back to not made.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/host/Assert.h"
#include "platform/render/TextureCache.h"

namespace tumbo {
namespace {
std::atomic<std::int64_t> g_fillNanoseconds{0};
}

// _made is set from _fill, which works because the class declares _fill first.
Texture::Texture(TextureDesc desc, std::vector<std::uint8_t> rgba, Fill fill)
    : _desc(std::move(desc)),
      _pixels(std::move(rgba)),
      _fill(fill ? std::make_shared<const Fill>(std::move(fill)) : nullptr),
      _made(!_fill) {}

std::shared_ptr<Texture> Texture::Create(TextureDesc desc, std::vector<std::uint8_t> rgba) {
  TUMBO_ASSERT(desc.width > 0 && desc.height > 0, "texture '" + desc.name + "' needs a positive size");
  TUMBO_ASSERT(rgba.size() == static_cast<std::size_t>(desc.width) * static_cast<std::size_t>(desc.height) * 4,
               "texture '" + desc.name + "': pixel buffer must hold width * height * 4 bytes");
  return std::shared_ptr<Texture>(new Texture(std::move(desc), std::move(rgba), nullptr));
}

std::shared_ptr<Texture> Texture::CreateLazy(TextureDesc desc, Fill fill) {
  TUMBO_ASSERT(desc.width > 0 && desc.height > 0, "texture '" + desc.name + "' needs a positive size");
  TUMBO_ASSERT(static_cast<bool>(fill), "texture '" + desc.name + "' needs a fill function");
  return std::shared_ptr<Texture>(new Texture(std::move(desc), {}, std::move(fill)));
}

namespace {
// Runs on the main thread or a worker: touches only the buffer and the cache.
void RunFill(const TextureDesc& desc, const Texture::Fill& fill, std::uint8_t* rgba) {
  // The time includes cache loads and stores, and fills that overlap on several threads each add
  // their full time.
  auto start = std::chrono::steady_clock::now();
  if (desc.contentKey.empty() || !TextureCache::Load(desc, rgba)) {
    fill(rgba, desc.width, desc.height);
    if (!desc.contentKey.empty()) TextureCache::Store(desc, rgba);
  }
  g_fillNanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

const std::vector<std::uint8_t>& Texture::Pixels() const {
  TUMBO_ASSERT_MAIN_THREAD();
  // get() waits for the worker, rethrows what it threw and leaves the future invalid, so later
  // calls skip this branch.
  if (_filling.valid()) {
    _filling.get();
  } else if (!_made) {
    _pixels.assign(static_cast<std::size_t>(_desc.width) * static_cast<std::size_t>(_desc.height) * 4, 0);
    RunFill(_desc, *_fill, _pixels.data());
    _made = true;
  }
  return _pixels;
}

void Texture::StartFill() const {
  TUMBO_ASSERT_MAIN_THREAD();
  if (_made) return;
  // Sized before the worker starts, since the worker keeps a raw pointer into this buffer:
  // resizing it during a fill would leave that pointer dangling.
  _pixels.assign(static_cast<std::size_t>(_desc.width) * static_cast<std::size_t>(_desc.height) * 4, 0);
  // The worker shares the fill and writes only into the buffer, which nothing reads before get().
  _filling = std::async(std::launch::async,
                        [fill = _fill, desc = _desc, rgba = _pixels.data()] { RunFill(desc, *fill, rgba); });
  _made = true;
}

void Texture::ReleasePixels() const {
  TUMBO_ASSERT_MAIN_THREAD();
  if (!_fill || _filling.valid()) return;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(_pixels);
  _made = false;
}

void Texture::Replace(const Texture& lazy) {
  TUMBO_ASSERT_MAIN_THREAD();
  TUMBO_ASSERT(static_cast<bool>(lazy._fill), "texture '" + _desc.name + "' can only take the content of a lazy texture");
  // The worker must finish before the buffer it writes to is freed below.
  if (_filling.valid()) _filling.get();
  _desc = lazy._desc;
  _fill = lazy._fill;
  std::vector<std::uint8_t>().swap(_pixels);
  _made = false;
  backendHandle = 0;
  backendOwner = 0;
}

double Texture::FillSeconds() { return static_cast<double>(g_fillNanoseconds.load()) * 1e-9; }

std::uint32_t Texture::TexelAt(int x, int y) const {
  const auto& p = Pixels();
  if (_desc.repeat) {
    // The % operator keeps the sign, so a width is added: with width 4, x = -1 gives -1, then 3,
    // and x = 5 gives 1.
    x = ((x % _desc.width) + _desc.width) % _desc.width;
    y = ((y % _desc.height) + _desc.height) % _desc.height;
  } else {
    x = std::clamp(x, 0, _desc.width - 1);
    y = std::clamp(y, 0, _desc.height - 1);
  }
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_desc.width) + static_cast<std::size_t>(x)) * 4;
  // Red lands in the lowest byte whatever the machine's byte order: bytes 1, 2, 3, 4 give
  // 0x04030201.
  return static_cast<std::uint32_t>(p[i]) | static_cast<std::uint32_t>(p[i + 1]) << 8 |
         static_cast<std::uint32_t>(p[i + 2]) << 16 | static_cast<std::uint32_t>(p[i + 3]) << 24;
}

}  // namespace tumbo
