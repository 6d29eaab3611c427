#pragma once
// Triangle meshes with sub-meshes: one vertex list shared by every sub-mesh, each sub-mesh its own
// index list drawn with its own material slot. Meshes are assets; the primitives are made in code
// under names such as "mesh:box" (see MeshPrimitives.hpp).

#include "platform/core/Asset.hpp"
#include "platform/core/Math.hpp"

#include <cstdint>
#include <vector>

namespace platform {

struct Vertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
};

class Mesh : public Asset {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    std::size_t subMeshCount() const { return subMeshes_.size(); }
    /// Triangle list of one sub-mesh (three indices per triangle); empty past the last one.
    const std::vector<std::uint32_t>& indices(std::size_t subMesh) const;
    /// Whether a sub-mesh has triangles to draw.
    bool hasIndices(std::size_t subMesh) const {
        return subMesh < subMeshes_.size() && !subMeshes_[subMesh].empty();
    }

    /// Replaces the vertices; sub-meshes whose indices no longer fit are emptied.
    void setVertices(std::vector<Vertex> vertices);
    /// Sets (or adds, when `subMesh` is the count) a sub-mesh. Indices must name existing vertices
    /// and come in threes; false, and nothing changed, otherwise.
    bool setIndices(std::size_t subMesh, std::vector<std::uint32_t> indices);

    /// Box around every vertex, in the mesh's own space.
    const Bounds& bounds() const { return bounds_; }

    /// Identifies this mesh's contents for GPU caches: the id is unique per mesh for the process,
    /// the version moves on with every change.
    std::uint64_t id() const { return id_; }
    std::uint32_t version() const { return version_; }

private:
    void recalculateBounds();
    std::vector<Vertex> vertices_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
    Bounds bounds_;
    std::uint64_t id_;
    std::uint32_t version_ = 1;
};

} // namespace platform
