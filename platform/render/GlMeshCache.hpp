#pragma once
// GPU copies of meshes: one vertex array per mesh (positions, normals, uvs and all sub-meshes'
// indices in one buffer), uploaded on first draw and again when the mesh changes. Copies of meshes
// that have not been drawn for a while are freed.

#include "platform/render/GlApi.hpp"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

class Mesh;

struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    struct Range {
        GLsizei count = 0;
        std::size_t offset = 0; ///< bytes into the index buffer
    };
    std::vector<Range> subMeshes;
    std::uint32_t version = 0;
    std::uint64_t lastUsed = 0;
    std::uint32_t serial = 0; ///< small number for sorting draws
};

class GlMeshCache {
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    GpuMesh& get(const Mesh& mesh);
    void endFrame();

private:
    void upload(const Mesh& mesh, GpuMesh& g);
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::uint64_t frame_ = 0;
    std::uint32_t serials_ = 0;
};

} // namespace platform
