/*
 * Encodes RGBA pixels as a PNG in memory with stb_image_write, then hands the finished bytes to
 * WriteOutputFile, so nothing is written when the size check or the encoding fails.
 */
#include "platform/render/Image.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/storage/Files.h"

namespace tumbo {
namespace {
// stb calls this with each piece of the encoded file; `context` is the string that WritePng passes
// in.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

Status WritePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
  // A 2 x 3 picture needs exactly 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return Failure{"picture for '" + path.string() + "' has a wrong size"};
  std::string bytes;
  if (!stbi_write_png_to_func(Append, &bytes, width, height, 4, rgba.data(), width * 4))
    return Failure{"cannot encode the PNG for '" + path.string() + "'"};
  return WriteOutputFile(path, bytes);
}

}  // namespace tumbo
