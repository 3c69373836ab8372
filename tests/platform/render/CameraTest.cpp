/*
 * Checks the camera's conversions between viewport, screen and world, how its main camera is
 * picked, and the ray-to-plane distance those checks rely on. Most tests look straight down at the
 * floor plane y = 0 from a height of 17, so the expected points follow from simple trigonometry.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/host/Scene.h"
#include "platform/render/Camera.h"

namespace tumbo {
namespace {

// The up vector is +x because the view runs along -y, where a world up of +y would be parallel to
// it and define no screen orientation. The scene owns the camera, so the pointer is good only as
// long as this struct lives.
struct DownCamera {
  Scene scene;
  Camera* camera = nullptr;
  DownCamera() {
    SceneObject& o = scene.CreateObject("Main Camera");
    o.transform().SetPosition({0, 17, 0});
    camera = &o.AddComponent<Camera>();
    camera->LookAt({0, 0, 0}, {1, 0, 0});
  }
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(Camera, LookingDownScreenUpIsPlusXAndRightIsPlusZ) {
  DownCamera c;
  Ray centre = c.camera->ViewportPointToRay({0.5f, 0.5f, 0.0f});
  ExpectNear(centre.direction, {0, -1, 0}, 1e-5f, "centre ray");
  // The camera stands at x = 0 and z = 0, so the signs of a point one unit along the ray show
  // which way it leans.
  glm::vec3 top = c.camera->ViewportPointToRay({0.5f, 1.0f, 0}).GetPoint(1.0f);
  glm::vec3 right = c.camera->ViewportPointToRay({1.0f, 0.5f, 0}).GetPoint(1.0f);
  EXPECT_GT(top.x, 0.0f);
  EXPECT_NEAR(top.z, 0.0f, 1e-5f);
  EXPECT_GT(right.z, 0.0f);
  EXPECT_NEAR(right.x, 0.0f, 1e-5f);
}

TEST(Camera, WorldToScreenInvertsScreenPointToRay) {
  DownCamera c;
  c.camera->SetPixelSize(540, 960);
  const glm::vec2 pixels[] = {{0, 0}, {270, 480}, {539, 959}, {100, 800}, {500, 30}};
  for (glm::vec2 p : pixels) {
    Ray r = c.camera->ScreenPointToRay({p.x, p.y, 0});
    float d = r.DistanceToHorizontalPlane(0.0f);
    ASSERT_GT(d, 0.0f);
    glm::vec3 floor = r.GetPoint(d);
    glm::vec3 back = c.camera->WorldToScreenPoint(floor);
    EXPECT_NEAR(back.x, p.x, 1e-2f) << "pixel " << p.x << "," << p.y;
    EXPECT_NEAR(back.y, p.y, 1e-2f) << "pixel " << p.x << "," << p.y;
    // Depth is measured along the view axis, not along the ray, so corner pixels also give 17
    // although their rays are longer.
    EXPECT_NEAR(back.z, 17.0f, 1e-3f) << "depth of a floor point straight ahead";
  }
}

TEST(Camera, FieldOfViewSetsTheVisibleHeight) {
  DownCamera c;
  c.camera->fieldOfView = 40.0f;
  Ray top = c.camera->ViewportPointToRay({0.5f, 1.0f, 0});
  glm::vec3 p = top.GetPoint(top.DistanceToHorizontalPlane(0.0f));
  // The field of view is the full vertical angle, so half of 40 degrees reaches the top edge: 17 *
  // tan(20°) is about 6.19.
  EXPECT_NEAR(p.x, 17.0f * std::tan(glm::radians(20.0f)), 1e-3f);
}

TEST(Camera, MainIsTheFirstActiveCamera) {
  Scene scene;
  EXPECT_EQ(Camera::Main(scene), nullptr);
  SceneObject& a = scene.CreateObject("A");
  auto& ca = a.AddComponent<Camera>();
  SceneObject& b = scene.CreateObject("B");
  auto& cb = b.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(scene), &ca);
  a.SetActive(false);
  EXPECT_EQ(Camera::Main(scene), &cb);
  scene.Destroy(b);
  // B must really be gone before the lookup, leaving the inactive A as the only camera.
  scene.ProcessDestroyed();
  EXPECT_EQ(Camera::Main(scene), &ca) << "an inactive camera is still the fallback";
}

// A negative distance is the signal for no hit, both for a parallel ray and for one pointing away
// from the plane.
TEST(Ray, ParallelToThePlaneNeverMeetsIt) {
  Ray r{{0, 1, 0}, {1, 0, 0}};
  EXPECT_LT(r.DistanceToHorizontalPlane(0.0f), 0.0f);
  Ray away{{0, 1, 0}, {0, 1, 0}};
  EXPECT_LT(away.DistanceToHorizontalPlane(0.0f), 0.0f);
}

}  // namespace
}  // namespace tumbo
