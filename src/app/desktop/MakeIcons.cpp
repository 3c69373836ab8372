// tumbo_make_icons OUTDIR: writes the app's icon as the desktop's hicolor theme wants it,
// OUTDIR/hicolor/NxN/apps/app.tumbo.Tumbo.png for every size and OUTDIR/hicolor/scalable/apps/…svg.
// tumbo_make_icons --web OUTDIR: the browser build's home-screen icons, OUTDIR/icon-N.png (run by
// node in the browser build, where it is compiled to JavaScript).

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/desktop/AppIcon.h"
#include "platform/render/Image.h"
#include "platform/storage/Files.h"

namespace {

int Failed(const std::string& why) {
  std::fprintf(stderr, "tumbo_make_icons: %s\n", why.c_str());
  return 1;
}

int WriteWebIcons(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (int size : tumbo::kWebIconSizes) {
    auto pixels = tumbo::AppIconPixels(size, tumbo::IconBackdrop::Maskable);
    if (auto written = tumbo::WritePng(dir / ("icon-" + std::to_string(size) + ".png"), pixels, size, size); !written)
      return Failed(written.Error());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--web") return WriteWebIcons(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: tumbo_make_icons OUTDIR | --web OUTDIR\n");
    return 64;
  }
  const std::filesystem::path root = std::filesystem::path(argv[1]) / "hicolor";
  const std::string name = "app.tumbo.Tumbo";
  std::error_code ec;
  for (int size : tumbo::kAppIconSizes) {
    auto dir = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(dir, ec);
    if (auto written = tumbo::WritePng(dir / (name + ".png"), tumbo::AppIconPixels(size), size, size); !written)
      return Failed(written.Error());
  }
  auto scalable = root / "scalable" / "apps";
  std::filesystem::create_directories(scalable, ec);
  if (auto written = tumbo::WriteOutputFile(scalable / (name + ".svg"), tumbo::AppIconSvg()); !written)
    return Failed(written.Error());
  return 0;
}
