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
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

bool WritePng(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    if (error) *error = "picture for '" + path.string() + "' has a wrong size";
    return false;
  }
  std::string bytes;
  if (!stbi_write_png_to_func(Append, &bytes, width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot encode the PNG for '" + path.string() + "'";
    return false;
  }
  if (Status written = WriteOutputFile(path, bytes); !written) {
    if (error) *error = written.Error();
    return false;
  }
  return true;
}

}  // namespace tumbo
