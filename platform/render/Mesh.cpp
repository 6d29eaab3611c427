/*
 * Stores mesh data under one rule: each kept index names an existing vertex. setVertices empties
 * sub-meshes that break it, and setIndices refuses lists that would. Changes through the setters
 * or assignment raise the version, while the id stays with the object.
 */
#include "platform/render/Mesh.hpp"

#include <atomic>

namespace platform {

namespace {
// Atomic, so meshes created on different threads still get different ids; the first is 1.
std::uint64_t nextMeshId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}
const std::vector<std::uint32_t> kNoIndices;
} // namespace

Mesh::Mesh() : id_(nextMeshId()) {}

Mesh::Mesh(const Mesh& other)
    : Asset(), vertices_(other.vertices_), subMeshes_(other.subMeshes_), bounds_(other.bounds_),
      id_(nextMeshId()) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        vertices_ = other.vertices_;
        subMeshes_ = other.subMeshes_;
        bounds_ = other.bounds_;
        // The id is kept, so the higher version is what tells a cache that the contents changed.
        ++version_;
    }
    return *this;
}

const std::vector<std::uint32_t>& Mesh::indices(std::size_t subMesh) const {
    return subMesh < subMeshes_.size() ? subMeshes_[subMesh] : kNoIndices;
}

void Mesh::setVertices(std::vector<Vertex> vertices) {
    vertices_ = std::move(vertices);
    for (auto& list : subMeshes_)
        for (std::uint32_t i : list)
            if (i >= vertices_.size()) {
                list.clear();
                // Needed after clear, which invalidates the iterators of the inner loop.
                break;
            }
    recalculateBounds();
    ++version_;
}

bool Mesh::setIndices(std::size_t subMesh, std::vector<std::uint32_t> indices) {
    // An index equal to the count appends; a larger one would leave a gap.
    if (subMesh > subMeshes_.size() || indices.size() % 3 != 0) return false;
    for (std::uint32_t i : indices)
        if (i >= vertices_.size()) return false;
    if (subMesh == subMeshes_.size())
        subMeshes_.push_back(std::move(indices));
    else
        subMeshes_[subMesh] = std::move(indices);
    ++version_;
    return true;
}

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 mn = vertices_[0].position, mx = mn;
    for (const Vertex& v : vertices_) {
        mn = glm::min(mn, v.position);
        mx = glm::max(mx, v.position);
    }
    bounds_ = Bounds::fromMinMax(mn, mx);
}

} // namespace platform
