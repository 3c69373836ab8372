// Pictures of every floor and every dice material, for checking that a change to the renderer or
// to the look's textures leaves the picture as it was.
//
//   look_sheet OUTDIR [--before DIR] [--size WxH] [--msaa N] [--hard-edges]
//
// (--msaa: samples per pixel, default the renderer's choice; --hard-edges: no edge pass without
// multisampling.)
// Renders each case (the 24 floors under six dice of mixed effects, then close-ups of dice sets:
// mixed, without a glowing die, all glowing, one die out of play) offscreen into OUTDIR/<case>.png.
// With --before (a folder an earlier build wrote), it also prints per case how many pixels differ
// and by how much at most, and writes OUTDIR/sheet.png: before and after side by side at half
// size, every case, with a row of amplified differences under each pair.

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "look/DieLook.h"
#include "look/Floors.h"
#include "look/PreviewDice.h"
#include "look/TableLook.h"
#include "platform/host/Scene.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"

namespace tumbo {
namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct Case {
  std::string name;
  std::function<void(Scene&)> build;
};

DiceSetPtr SetOf(std::initializer_list<DiceEffect> effects) {
  auto mixed = MixedEffectsDiceSet();
  auto set = std::make_shared<DiceSet>();
  int i = 0;
  for (DiceEffect e : effects) {
    auto m = std::make_shared<DiceMaterial>(*mixed->diceMaterials[static_cast<std::size_t>(i++ % 6)]);
    m->effect = e;
    set->diceMaterials.push_back(m);
  }
  return set;
}

std::vector<Case> Cases(int height) {
  std::vector<Case> cases;
  for (const FloorSetting& f : FloorSettings()) {
    auto material = f.material;
    cases.push_back({"floor_" + material->Name(), [material, height](Scene& scene) {
                       TableLook look = AddTableLook(scene, {.pictureHeight = height});
                       if (look.floor) look.floor->SetMaterial(material);
                       AddPreviewDice(scene, 6, MixedEffectsDiceSet(), 3);
                     }});
  }
  // Closer than the table's camera (dice half as large again), with the pips textures made for
  // the table's view: the worst case of their size.
  auto closeUp = [height](DiceSetPtr set, bool oneOut) {
    return [set, oneOut, height](Scene& scene) {
      TableLookDesc desc;
      desc.cameraHeight = 10.0f;
      desc.pictureHeight = height;
      AddTableLook(scene, desc);
      auto dice = AddPreviewDice(scene, 6, set, 5);
      if (oneOut) dice.front()->SetMaterial(DisabledDieMaterial());
    };
  };
  using E = DiceEffect;
  cases.push_back({"dice_mixed", closeUp(MixedEffectsDiceSet(), false)});
  cases.push_back({"dice_no_glow", closeUp(SetOf({E::Plain, E::Shiny, E::Glass, E::Plain, E::Shiny, E::Glass}), false)});
  cases.push_back({"dice_all_glow", closeUp(SetOf({E::Glow, E::Glow, E::Glow, E::Glow, E::Glow, E::Glow}), false)});
  cases.push_back({"dice_out_of_play", closeUp(MixedEffectsDiceSet(), true)});
  return cases;
}

bool Load(const std::filesystem::path& path, Picture& out) {
  int n = 0;
  stbi_uc* data = stbi_load(path.c_str(), &out.width, &out.height, &n, 4);
  if (!data) return false;
  out.rgba.assign(data, data + static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  stbi_image_free(data);
  return true;
}

/// Pastes `p` at half size (2 x 2 box filter) at (x, y) of `sheet`.
void PasteHalf(Picture& sheet, const Picture& p, int x, int y) {
  for (int j = 0; j < p.height / 2; ++j)
    for (int i = 0; i < p.width / 2; ++i)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int k = 0; k < 4; ++k)
          sum += p.rgba[(static_cast<std::size_t>(2 * j + k / 2) * static_cast<std::size_t>(p.width) +
                         static_cast<std::size_t>(2 * i + k % 2)) * 4 + static_cast<std::size_t>(c)];
        sheet.rgba[(static_cast<std::size_t>(y + j) * static_cast<std::size_t>(sheet.width) +
                    static_cast<std::size_t>(x + i)) * 4 + static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(c == 3 ? 255 : sum / 4);
      }
}

int Run(int argc, char** argv) {
  std::filesystem::path outDir;
  std::filesystem::path beforeDir;
  int width = 540, height = 960;
  int samples = -1;
  bool smoothEdges = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--before" && i + 1 < argc)
      beforeDir = argv[++i];
    else if (a == "--msaa" && i + 1 < argc)
      samples = std::atoi(argv[++i]);
    else if (a == "--hard-edges")
      smoothEdges = false;
    else if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 16 || height < 16) {
        std::fprintf(stderr, "look_sheet: --size wants WIDTHxHEIGHT\n");
        return 2;
      }
    } else if (outDir.empty() && a[0] != '-')
      outDir = a;
    else {
      std::fprintf(stderr, "usage: look_sheet OUTDIR [--before DIR] [--size WxH] [--msaa N] [--hard-edges]\n");
      return 2;
    }
  }
  if (outDir.empty()) {
    std::fprintf(stderr, "usage: look_sheet OUTDIR [--before DIR] [--size WxH] [--msaa N] [--hard-edges]\n");
    return 2;
  }
  std::filesystem::create_directories(outDir);
  auto context = OffscreenContext::Create();
  if (!context) {
    std::fprintf(stderr, "look_sheet: %s\n", context.Error().c_str());
    return 1;
  }
  std::vector<Case> cases = Cases(height);
  std::vector<Picture> after(cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    auto backend = MakeGlBackend({.samples = samples, .smoothEdges = smoothEdges});
    if (!backend) {
      std::fprintf(stderr, "look_sheet: %s\n", backend.Error().c_str());
      return 1;
    }
    Renderer renderer(std::move(*backend));
    Scene scene;
    cases[k].build(scene);
    scene.Tick(0.0f);
    renderer.Render(scene, width, height);
    Picture& p = after[k];
    renderer.ReadPixels(p.rgba, p.width, p.height);
    if (Status w = WritePng(outDir / (cases[k].name + ".png"), p.rgba, p.width, p.height); !w) {
      std::fprintf(stderr, "look_sheet: %s\n", w.Error().c_str());
      return 1;
    }
  }
  if (beforeDir.empty()) return 0;

  // Pairs of half-size pictures, four pairs a row, each with its amplified difference beneath.
  const int cw = width / 2, ch = height / 2, perRow = 4;
  int rows = static_cast<int>((cases.size() + perRow - 1) / perRow);
  Picture sheet{perRow * 2 * cw, rows * 2 * ch, {}};
  sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height) * 4, 40);
  std::printf("%-28s %10s %10s %8s\n", "case", "differ>2", "differ>8", "max");
  for (std::size_t k = 0; k < cases.size(); ++k) {
    Picture before;
    if (!Load(beforeDir / (cases[k].name + ".png"), before) || before.width != width || before.height != height) {
      std::printf("%-28s (no picture before)\n", cases[k].name.c_str());
      continue;
    }
    Picture diff{width, height, std::vector<std::uint8_t>(after[k].rgba.size(), 255)};
    long small = 0, large = 0;
    int worst = 0;
    for (std::size_t px = 0; px < after[k].rgba.size() / 4; ++px) {
      int d = 0;
      for (int c = 0; c < 3; ++c)
        d = std::max(d, std::abs(int(after[k].rgba[px * 4 + static_cast<std::size_t>(c)]) -
                                 int(before.rgba[px * 4 + static_cast<std::size_t>(c)])));
      small += d > 2;
      large += d > 8;
      worst = std::max(worst, d);
      auto v = static_cast<std::uint8_t>(std::min(255, d * 16));
      diff.rgba[px * 4 + 0] = v;
      diff.rgba[px * 4 + 1] = v;
      diff.rgba[px * 4 + 2] = v;
    }
    std::printf("%-28s %10ld %10ld %8d\n", cases[k].name.c_str(), small, large, worst);
    int x = static_cast<int>(k % perRow) * 2 * cw;
    int y = static_cast<int>(k / perRow) * 2 * ch;
    PasteHalf(sheet, before, x, y);
    PasteHalf(sheet, after[k], x + cw, y);
    PasteHalf(sheet, diff, x + cw / 2, y + ch);
  }
  if (Status w = WritePng(outDir / "sheet.png", sheet.rgba, sheet.width, sheet.height); !w) {
    std::fprintf(stderr, "look_sheet: %s\n", w.Error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace tumbo

int main(int argc, char** argv) { return tumbo::Run(argc, argv); }
