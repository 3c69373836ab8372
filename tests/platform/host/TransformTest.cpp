/*
 * Checks how a transform combines with its parents: rotation order, world and local round trips,
 * re-parenting and the matrix form. Expected values are worked out by hand or reached by a second
 * route through the same objects, then compared within kEps.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>

#include "platform/host/Scene.h"

namespace tumbo {
namespace {

constexpr float kEps = 1e-5f;

void ExpectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(glm::length(a - b), 0.0f, kEps) << glm::to_string(a) << " vs " << glm::to_string(b);
}

glm::quat About(glm::vec3 axis, float degrees) { return glm::angleAxis(glm::radians(degrees), axis); }

TEST(Transform, ProductTurnsAboutTheObjectsOwnAxes) {
  // r: a quarter turn about world y. c: a quarter turn about the object's own x.
  glm::quat r = About({0, 1, 0}, 90);
  glm::quat c = About({1, 0, 0}, 90);
  Scene scene;
  auto& die = scene.CreateObject("Die");
  die.transform().SetRotation(r);
  die.transform().SetRotation(die.transform().Rotation() * c);
  // Own +z goes to -y under c first, and r leaves -y alone. The swapped order would give +x.
  ExpectNear(die.transform().TransformDirection({0, 0, 1}), {0, -1, 0});
  ExpectNear((c * r) * glm::vec3(0, 0, 1), {1, 0, 0});
}

TEST(Transform, WorldAndLocalRoundTripUnderRotatedScaledParent) {
  Scene scene;
  auto& parent = scene.CreateObject("Parent");
  parent.transform().SetLocalPosition({1, 2, 3});
  parent.transform().SetLocalRotation(About({0, 0, 1}, 90));
  parent.transform().SetLocalScale({2, 2, 2});
  auto& child = parent.CreateChild("Child");
  child.transform().SetLocalPosition({1, 0, 0});
  // Scaled by 2, turned a quarter about z (x -> y), moved by (1, 2, 3).
  ExpectNear(child.transform().Position(), {1, 4, 3});

  child.transform().SetPosition({5, 5, 5});
  ExpectNear(child.transform().Position(), {5, 5, 5});
  // By hand: (5, 5, 5) less (1, 2, 3) is (4, 3, 2), turned back a quarter about z it is (3, -4,
  // 2), and halved it is (1.5, -2, 1).
  ExpectNear(parent.transform().InverseTransformPoint({5, 5, 5}), child.transform().LocalPosition());

  glm::quat world = About({1, 0, 0}, 30);
  child.transform().SetRotation(world);
  // q and -q are the same rotation, so the dot product of equal rotations may be 1 or -1; abs
  // accepts both.
  EXPECT_NEAR(glm::abs(glm::dot(child.transform().Rotation(), world)), 1.0f, kEps);
  ExpectNear(child.transform().LossyScale(), {2, 2, 2});
}

TEST(Transform, ReparentKeepsLocalOrWorldPose) {
  Scene scene;
  auto& a = scene.CreateObject("A");
  a.transform().SetLocalPosition({10, 0, 0});
  auto& b = scene.CreateObject("B");
  b.transform().SetLocalPosition({1, 0, 0});
  // Without keepWorld the local position (1, 0, 0) stays and the world position becomes 10 + 1 =
  // 11.
  b.SetParent(&a);
  ExpectNear(b.transform().Position(), {11, 0, 0});
  // Here the world position is kept, and a null parent puts B under the scene's root.
  b.SetParent(nullptr, /*keepWorld=*/true);
  ExpectNear(b.transform().Position(), {11, 0, 0});
  EXPECT_EQ(b.Parent(), &scene.Root());
}

TEST(Transform, LocalToWorldMatrixMatchesTransformPoint) {
  Scene scene;
  auto& parent = scene.CreateObject("P");
  parent.transform().SetLocalRotation(About({0, 1, 0}, 45));
  parent.transform().SetLocalPosition({0, 1, 0});
  auto& child = parent.CreateChild("C");
  child.transform().SetLocalScale({1, 3, 1});
  child.transform().SetLocalPosition({2, 0, 0});
  glm::vec3 p{0.5f, 0.25f, -1.0f};
  // The y value by hand: 0.25 scaled by 3 is 0.75, the turn about y leaves it, and the parent's
  // offset makes it 1.75.
  glm::vec4 viaMatrix = child.transform().LocalToWorld() * glm::vec4(p, 1.0f);
  ExpectNear(glm::vec3(viaMatrix), child.transform().TransformPoint(p));
}

}  // namespace
}  // namespace tumbo
