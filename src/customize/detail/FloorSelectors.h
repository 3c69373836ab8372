#pragma once
// The floor screen's widgets: the grid of floor buttons (FloorListAdapter, FloorSelectButton)
// and the chosen floor's colour button with its reset (FloorColorSelector).

#include <vector>

#include <glm/vec4.hpp>

#include "look/Floors.h"
#include "platform/host/Event.h"
#include "platform/host/Scene.h"
#include "platform/host/SceneObject.h"

namespace tumbo {

class ColorPopup;
class FloorCustomizationController;
class FloorListAdapter;
class Image;
class RawImage;
class RectTransform;
class Text;

class FloorSelectButton final : public Component {
 public:
  /// The two looks of the background: the frame of the chosen floor and of the others.
  struct Background {
    glm::vec4 color{1.0f};
    float borderWidth = 0.0f;
  };
  Background enabledImage;
  Background disabledImage;

  void SetAdapter(FloorListAdapter* adapter) { _adapter = adapter; }
  /// Shows the floor's picture tinted with the current colour of its material.
  void SetFloorSetting(const FloorSetting& floor);
  /// Tints the picture with the material's current colour again.
  void ShowMaterialColor();
  [[nodiscard]] const FloorSetting& GetFloorSetting() const { return _floorSetting; }
  void SetSelected(bool selected);
  [[nodiscard]] bool IsSelected() const { return _selected; }
  /// Tints the picture and the floor's material.
  void SetColor(glm::vec4 color);
  void OnClicked();

  void OnCreated() override;

 private:
  friend class SceneObject;
  FloorSelectButton() = default;
  void Repaint();

  FloorListAdapter* _adapter = nullptr;
  FloorSetting _floorSetting;
  Image* _background = nullptr;
  RawImage* _floorImage = nullptr;
  Text* _caption = nullptr;  // the floor's name under its picture, when the template has one
  bool _selected = false;
};

class FloorListAdapter final : public Component {
 public:
  /// Side of one cell of the grid, canvas units; four columns where they fit.
  static constexpr float kCell = 150.0f;
  static constexpr int kColumns = 4;
  /// On a narrower list (a large interface scale) fewer columns, their cells no smaller than this.
  static constexpr float kMinCell = 140.0f;

  Template floorSelectButtonTemplate;
  Event<FloorSetting> OnFloorSettingSelectedListener;

  /// Builds the grid from the floor owner, selects the active floor and reports it.
  void Initialize();
  void OnFloorSelectButtonClicked(FloorSelectButton& button);
  /// Tints the chosen floor's button and material.
  void SetColor(glm::vec4 color);
  /// Brings a built grid back to the floor owner's state (a randomize may have changed the floor
  /// and its colour since): the active floor's button is the chosen one, every picture shows its
  /// material's colour. Raises nothing; does nothing before Initialize.
  void ShowActiveFloor();
  /// Places the built buttons in as many columns as the list's width holds (at most kColumns)
  /// and sizes the grid to whole rows; Initialize calls it, and so does every change of the
  /// list's size.
  void Relayout();
  [[nodiscard]] int Columns() const { return _columns; }

  [[nodiscard]] FloorSelectButton* ActiveButton() const { return _activeButton; }
  [[nodiscard]] const std::vector<SceneObject*>& Buttons() const { return _floorSelectButtons; }

  void OnCreated() override;

 private:
  friend class SceneObject;
  FloorListAdapter() = default;

  FloorCustomizationController* _floorCustomizationController = nullptr;
  RectTransform* _rect = nullptr;
  RectTransform* _parentRect = nullptr;
  std::vector<SceneObject*> _floorSelectButtons;
  FloorSelectButton* _activeButton = nullptr;
  int _columns = kColumns;
};

class FloorColorSelector final : public Component {
 public:
  ComponentRef<ColorPopup> colorPopup;
  ComponentRef<Image> colorPreview;
  Event<glm::vec4> OnColorColorChangedListener;
  Event<glm::vec4> OnColorColorSelectedListener;

  /// Shows `color` and remembers the floor's default. Raises nothing.
  void SetColor(glm::vec4 color, glm::vec4 defaultColor);
  [[nodiscard]] glm::vec4 GetColor() const { return _color; }
  void OnColorButtonClicked();
  void OnColorChanged(glm::vec4 color);
  void OnColorSelected(glm::vec4 color);
  /// The default colour, shown and reported as selected at once.
  void OnResetButtonClicked();

  /// Finds the colour popup ("ColorPopup") when the scene did not set it.
  void OnCreated() override;

 private:
  friend class SceneObject;
  FloorColorSelector() = default;

  glm::vec4 _color{1.0f};
  glm::vec4 _defaultColor{1.0f};
  SubscriptionHandle _changed, _selected;
};

}  // namespace tumbo
