#pragma once
// A picture of one die face, 1 to 6, on the Image of the same object. The six pictures are drawn
// by code with the pip layout of the 3-D dice (FaceSprites).

#include <array>
#include <memory>

#include "platform/host/Component.h"
#include "platform/ui/Sprite.h"

namespace tumbo {

class Image;
class SceneObject;

class DieImage final : public Component {
 public:
  /// Faces 1 to 6, in order (FaceSprites unless the scene sets others).
  std::array<std::shared_ptr<Sprite>, 6> sprites = FaceSprites();

  /// Builds a die picture `name` of `size` x `size` canvas units under `parent`, centred.
  static DieImage& Build(SceneObject& parent, std::string name, float size);
  /// The six face pictures: a light rounded face with dark pips, one shared texture atlas.
  static const std::array<std::shared_ptr<Sprite>, 6>& FaceSprites();

  /// Shows face `value` (1 to 6; asserts otherwise).
  void SetValue(int value);
  void UpdateView();
  /// The face shown, 0 before the first SetValue.
  [[nodiscard]] int Value() const { return _value; }

  void OnCreated() override;
  void OnFirstActive() override;

 private:
  friend class SceneObject;
  DieImage() = default;
  Image* _image = nullptr;
  std::shared_ptr<Sprite> _sprite;
  int _value = 0;
};

}  // namespace tumbo
