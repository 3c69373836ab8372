#pragma once
// Scene builders for what the player sees of the table: the main camera over the rolling area,
// the light, the floor surface, the dice-materials owner, and the look of a die's visual twin.

#include <glm/vec3.hpp>

namespace tumbo {

class Camera;
class DiceCustomizationController;
class DirectionalLight;
class MeshRenderer;
class Scene;
class SceneObject;

struct TableLookDesc {
  /// Camera height over the floor (y = 0); it looks straight down with screen-up along +x and
  /// screen-right along +z. Must stay above the rolling area's lid.
  float cameraHeight = 17.0f;
  /// Vertical field of view in degrees.
  float fieldOfView = 40.0f;
  /// Direction the light travels: from above the top-left of the screen, so shadows fall
  /// towards the bottom right.
  glm::vec3 lightDirection{-0.42f, -1.0f, 0.32f};
  /// Adds the floor surface ("Floor") under `floorParent` (the scene root when null).
  bool addFloor = true;
  SceneObject* floorParent = nullptr;
  /// Adds "DiceCustomizationController".
  bool addDiceCustomization = true;
  /// Height in pixels of the picture the table is shown in, when known: the pips textures are
  /// made only as fine as a die at that size shows (0: the finest).
  int pictureHeight = 0;
};

struct TableLook {
  Camera* camera = nullptr;
  DirectionalLight* light = nullptr;
  MeshRenderer* floor = nullptr;
  DiceCustomizationController* diceCustomization = nullptr;
};

/// Adds "Main Camera", "Sun", and as asked "Floor" and "DiceCustomizationController".
TableLook AddTableLook(Scene& scene, const TableLookDesc& desc = {});

/// Texels per face of the pips textures for a picture `pictureHeight` pixels tall under the
/// camera of `desc` (as fine as a die there shows).
int PipsCellSizeForPicture(const TableLookDesc& desc, int pictureHeight);
/// Once the picture's height in pixels is known (a window's drawable, which on a high-density
/// display is larger than the points it was asked for): the pips textures take the size it needs,
/// in place where they were made already.
void FitDiceTexturesToPicture(const TableLookDesc& desc, int pictureHeight);

/// Fits the "rollingArea" object to the whole picture of the main camera (its footprint on the
/// floor), as the interface's screen fitting does for the part left free for the dice; does
/// nothing when the scene has a "ResponsivityController" (which does it properly) or lacks the
/// camera or the area. Set the camera's pixel size first.
void FitRollingAreaToView(Scene& scene);

/// Gives a die's twin object its look: a mesh renderer with the die mesh (casting a shadow), and,
/// when the object has a PhysicsDieVisual, its disabled-die material. Call it from the twin
/// template, after adding the PhysicsDieVisual.
void AddDieVisualLook(SceneObject& twin);

}  // namespace tumbo
