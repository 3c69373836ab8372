/*
 * Builds meshes whose vertices and indices stay fixed afterwards: Create checks the indices, and
 * the private constructor takes over the arrays and works out the bounding box once. Plane fills
 * in a quad and goes through Create as well.
 */
#include "platform/render/Mesh.h"

#include <glm/common.hpp>

#include "platform/host/Assert.h"

namespace tumbo {

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : _name(std::move(name)), _vertices(std::move(vertices)), _indices(std::move(indices)) {
  // Without vertices both corners stay at the origin. Otherwise the box starts from a real vertex,
  // since starting from zero would stretch it to the origin.
  if (!_vertices.empty()) {
    _min = _max = _vertices.front().position;
    for (const auto& v : _vertices) {
      _min = glm::min(_min, v.position);
      _max = glm::max(_max, v.position);
    }
  }
}

std::shared_ptr<Mesh> Mesh::Create(std::string name, std::vector<MeshVertex> vertices,
                                   std::vector<std::uint32_t> indices) {
  TUMBO_ASSERT(indices.size() % 3 == 0, "mesh '" + name + "': index count must be a multiple of 3");
  for (auto i : indices)
    TUMBO_ASSERT(i < vertices.size(), "mesh '" + name + "': index out of range");
  return std::shared_ptr<Mesh>(new Mesh(std::move(name), std::move(vertices), std::move(indices)));
}

std::shared_ptr<Mesh> Mesh::Plane(float sizeX, float sizeZ, float tilesX, float tilesZ) {
  float hx = sizeX * 0.5f;
  float hz = sizeZ * 0.5f;
  // u runs along +x, v along +z; seen from above (+y) cross(normal, tangent) = cross(y, x) = -z,
  // so the bitangent sign is -1.
  glm::vec4 t{1.0f, 0.0f, 0.0f, -1.0f};
  // For sizeX 4 and tilesX 2, x runs from -2 to 2 and u from 0 to 2: one tile every 2 units.
  std::vector<MeshVertex> v = {
      {{-hx, 0.0f, -hz}, {0, 1, 0}, {0.0f, 0.0f}, t},
      {{hx, 0.0f, -hz}, {0, 1, 0}, {tilesX, 0.0f}, t},
      {{hx, 0.0f, hz}, {0, 1, 0}, {tilesX, tilesZ}, t},
      {{-hx, 0.0f, hz}, {0, 1, 0}, {0.0f, tilesZ}, t},
  };
  // Counter-clockwise seen from +y.
  std::vector<std::uint32_t> idx = {0, 2, 1, 0, 3, 2};
  return Create("Plane", std::move(v), std::move(idx));
}

}  // namespace tumbo
