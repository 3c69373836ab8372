// tumbo_make_icons OUTDIR: writes the app's icon as the desktop's hicolor theme wants it,
// OUTDIR/hicolor/NxN/apps/app.tumbo.Tumbo.png for every size and OUTDIR/hicolor/scalable/apps/…svg.

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/desktop/AppIcon.h"
#include "platform/render/Image.h"
#include "platform/storage/Files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tumbo_make_icons OUTDIR\n");
    return 64;
  }
  const std::filesystem::path root = std::filesystem::path(argv[1]) / "hicolor";
  const std::string name = "app.tumbo.Tumbo";
  std::error_code ec;
  for (int size : tumbo::kAppIconSizes) {
    auto dir = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(dir, ec);
    if (auto written = tumbo::WritePng(dir / (name + ".png"), tumbo::AppIconPixels(size), size, size); !written) {
      std::fprintf(stderr, "tumbo_make_icons: %s\n", written.Error().c_str());
      return 1;
    }
  }
  auto scalable = root / "scalable" / "apps";
  std::filesystem::create_directories(scalable, ec);
  if (auto written = tumbo::WriteOutputFile(scalable / (name + ".svg"), tumbo::AppIconSvg()); !written) {
    std::fprintf(stderr, "tumbo_make_icons: %s\n", written.Error().c_str());
    return 1;
  }
  return 0;
}
