/*
 * Keeps one GPU copy per mesh id and hands it out for drawing. get makes or refreshes the copy and
 * stamps it with the current frame; endFrame advances the frame count and from time to time frees
 * copies whose stamp has grown old. A reference from get survives the adding of other meshes, but
 * not an endFrame that frees its copy. The GL context must be current, in the destructor too.
 */
#include "platform/render/GlMeshCache.hpp"

#include "platform/render/Mesh.hpp"

#include <cstddef>

namespace platform {

namespace {
constexpr std::uint64_t kKeepFrames = 600;

void release(GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vertices);
    glDeleteBuffers(1, &g.indices);
}
} // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [id, g] : meshes_)
        release(g);
}

GpuMesh& GlMeshCache::get(const Mesh& mesh) {
    auto [it, fresh] = meshes_.try_emplace(mesh.id());
    GpuMesh& g = it->second;
    if (fresh) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vertices);
        glGenBuffers(1, &g.indices);
        g.serial = ++serials_;
    }
    // A new copy starts at version 0, which a mesh may have as well, so freshness is tested apart
    // from the version.
    if (fresh || g.version != mesh.version()) upload(mesh, g);
    g.lastUsed = frame_;
    return g;
}

void GlMeshCache::upload(const Mesh& mesh, GpuMesh& g) {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));

    std::vector<std::uint32_t> all;
    g.subMeshes.clear();
    for (std::size_t i = 0; i < mesh.subMeshCount(); ++i) {
        const auto& idx = mesh.indices(i);
        // Sub-meshes lie end to end: after one with 6 indices, the next starts at byte 24.
        g.subMeshes.push_back({static_cast<GLsizei>(idx.size()), all.size() * sizeof(std::uint32_t)});
        all.insert(all.end(), idx.begin(), idx.end());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(std::uint32_t)),
                 all.data(), GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array, so the array is let go only once that
    // buffer is bound and filled.
    glBindVertexArray(0);
    g.version = mesh.version();
}

void GlMeshCache::endFrame() {
    ++frame_;
    // A copy last used in frame 0 is exactly 600 frames old at frame 600 and stays; the sweep at
    // 720 frees it.
    if (frame_ % 120 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform
