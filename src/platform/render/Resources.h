#pragma once
// The app's packed resources: textures (and later other assets) addressed by a path such as
// "Textures/D6Pips". Content code registers how to make each one at start; a load makes it the
// first time and hands out the same object afterwards.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tumbo {

class Texture;

class Resources {
 public:
  using TextureMaker = std::function<std::shared_ptr<Texture>()>;

  /// Registers (or replaces) the maker of the texture at `path`; forgets an already made one.
  static void RegisterTexture(std::string path, TextureMaker make);
  /// The texture at `path`: made on the first load, the same object afterwards. nullptr, with a
  /// warning in the log naming the path, when nothing is registered there.
  static std::shared_ptr<Texture> LoadTexture(std::string_view path);
  /// The texture at `path` if a load made it already, else nullptr; never makes one nor counts
  /// as a load.
  static std::shared_ptr<Texture> Made(std::string_view path);
  /// Whether a maker is registered at `path`.
  static bool HasTexture(std::string_view path);
  /// How many times LoadTexture was called for `path` (tests check that callers cache).
  static int LoadCount(std::string_view path);
  /// Every registered path, sorted.
  static std::vector<std::string> TexturePaths();
  /// Forgets every registration and count (tests).
  static void Clear();
};

}  // namespace tumbo
