#pragma once
// Triangle meshes made by code: interleaved vertices and 32-bit indices, kept on the CPU (the GPU
// copy is the backend's).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tumbo {

struct MeshVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  /// xyz: direction of increasing u on the surface; w: +1 or -1, the sign of the bitangent
  /// (increasing v) relative to cross(normal, tangent).
  glm::vec4 tangent{1.0f, 0.0f, 0.0f, 1.0f};
};

class Mesh {
 public:
  /// Triangles as index triples, counter-clockwise seen from outside. Asserts that the index
  /// count is a multiple of three and that every index is in range.
  static std::shared_ptr<Mesh> Create(std::string name, std::vector<MeshVertex> vertices,
                                      std::vector<std::uint32_t> indices);
  /// A horizontal rectangle in the xz plane facing +y, centred on the origin, `sizeX` by `sizeZ`,
  /// with texture coordinates running 0..tilesX along x and 0..tilesZ along z.
  static std::shared_ptr<Mesh> Plane(float sizeX, float sizeZ, float tilesX = 1.0f, float tilesZ = 1.0f);

  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  [[nodiscard]] const std::string& Name() const { return _name; }
  [[nodiscard]] const std::vector<MeshVertex>& Vertices() const { return _vertices; }
  [[nodiscard]] const std::vector<std::uint32_t>& Indices() const { return _indices; }
  /// Local-space bounding box.
  [[nodiscard]] glm::vec3 BoundsMin() const { return _min; }
  [[nodiscard]] glm::vec3 BoundsMax() const { return _max; }

  /// Slot for the GPU backend's vertex array: valid only for the backend whose id is in
  /// backendOwner (0 = none), so objects outliving a backend are uploaded again by the next.
  mutable std::uint32_t backendHandle = 0;
  mutable std::uint32_t backendOwner = 0;

 private:
  Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
  std::string _name;
  std::vector<MeshVertex> _vertices;
  std::vector<std::uint32_t> _indices;
  glm::vec3 _min{0.0f};
  glm::vec3 _max{0.0f};
};

}  // namespace tumbo
