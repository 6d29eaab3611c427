/*
 * Checks the built-in meshes by their geometry. Each named primitive is built and its bounds,
 * sub-mesh count, triangle winding and normals are compared with a table; the bevelled box is then
 * taken apart into chamfer and flat faces, and last come the rules Mesh applies to the indices it
 * is given.
 */
#include "platform/render/MeshPrimitives.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// Extents are half sizes: 0.5 stands for a width of 1, and the capsule's 1.0 in y makes it 2 tall.
// A zero in y or z marks a flat mesh.
struct Expected {
    const char* name;
    Vec3 extents;
    std::size_t subMeshes;
};
} // namespace

TEST(MeshPrimitives, EveryPrimitiveIsCentredSizedAndWoundOutwards) {
    const Expected table[] = {
        {"mesh:box", {0.5f, 0.5f, 0.5f}, 1},     {"mesh:bevelBox", {0.5f, 0.5f, 0.5f}, 2},
        {"mesh:sphere", {0.5f, 0.5f, 0.5f}, 1},  {"mesh:cylinder", {0.5f, 0.5f, 0.5f}, 1},
        {"mesh:capsule", {0.5f, 1.0f, 0.5f}, 1}, {"mesh:cone", {0.5f, 0.5f, 0.5f}, 1},
        {"mesh:plane", {0.5f, 0.0f, 0.5f}, 1},   {"mesh:quad", {0.5f, 0.5f, 0.0f}, 1},
    };
    // A primitive added without a row in the table fails here, so none goes unchecked.
    ASSERT_EQ(primitiveMeshNames().size(), std::size(table));
    for (const Expected& e : table) {
        const auto mesh = makePrimitiveMesh(e.name);
        ASSERT_NE(mesh, nullptr) << e.name;
        EXPECT_EQ(mesh->subMeshCount(), e.subMeshes) << e.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(mesh->bounds().center[i], 0, 1e-5f) << e.name;
            EXPECT_NEAR(mesh->bounds().extents[i], e.extents[i], 1e-5f) << e.name;
        }
        // Flat ones face +y (plane) or -z (quad); solids face away from their centre.
        const Vec3 flatFacing = std::string(e.name) == "mesh:plane" ? Vec3(0, 1, 0) : Vec3(0, 0, -1);
        const bool flat = e.extents.y == 0 || e.extents.z == 0;
        const auto& v = mesh->vertices();
        for (std::size_t s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& idx = mesh->indices(s);
            ASSERT_FALSE(idx.empty()) << e.name;
            int inward = 0, badNormals = 0;
            for (std::size_t k = 0; k < idx.size(); k += 3) {
                const Vec3 a = v[idx[k]].position, b = v[idx[k + 1]].position, c = v[idx[k + 2]].position;
                // The triangle's centroid can stand for the outward direction because the solids
                // are convex and centred on the origin.
                const Vec3 out = flat ? flatFacing : (a + b + c) / 3.0f;
                // Corners that run counter-clockwise seen from outside give a cross product
                // pointing out. For a plane triangle (0,0,0), (0,0,1), (1,0,0) it is (0,1,0), and
                // its dot with +y is 1. A triangle without area gives 0 and counts as inward too.
                if (glm::dot(glm::cross(b - a, c - a), out) <= 0) ++inward;
                for (std::size_t j = k; j < k + 3; ++j)
                    if (std::abs(glm::length(v[idx[j]].normal) - 1) > 1e-4f ||
                        glm::dot(v[idx[j]].normal, out) < 0)
                        ++badNormals;
            }
            EXPECT_EQ(inward, 0) << e.name << " sub-mesh " << s;
            EXPECT_EQ(badNormals, 0) << e.name << " sub-mesh " << s;
        }
    }
    EXPECT_EQ(makePrimitiveMesh("mesh:teapot"), nullptr);
}

TEST(MeshPrimitives, TheBevelBoxBorderIsTheChamferAndTheBodyTheFlatFaces) {
    const float bevel = 0.1f;
    const Mesh m = makeBevelBoxMesh(bevel);
    const auto& v = m.vertices();
    // The body lies on the faces, inside the chamfer on both other axes.
    for (std::uint32_t i : m.indices(1)) {
        // Taking absolute values folds all six faces onto the positive side. With a bevel of 0.1 a
        // body corner becomes, for example, (0.5, 0.4, 0.4): one axis on the face, two within the
        // chamfer's limit of 0.4.
        const Vec3 p = glm::abs(v[i].position);
        int onFace = 0, inside = 0;
        for (int a = 0; a < 3; ++a) {
            onFace += std::abs(p[a] - 0.5f) < 1e-5f;
            inside += p[a] <= 0.5f - bevel + 1e-5f;
        }
        EXPECT_EQ(onFace, 1);
        EXPECT_EQ(inside, 2);
    }
    // Every border triangle touches at least two faces' edges: it belongs to an edge or a corner.
    for (std::size_t k = 0; k < m.indices(0).size(); k += 3) {
        int atEdge = 0;
        for (std::size_t j = k; j < k + 3; ++j) {
            const Vec3 p = glm::abs(v[m.indices(0)[j]].position);
            // Counts the axes on which the vertex reaches the chamfer's start. A point in the
            // middle of a face has one; a vertex on an edge or corner has two or three.
            int high = 0;
            for (int a = 0; a < 3; ++a)
                high += p[a] >= 0.5f - bevel - 1e-5f;
            atEdge += high >= 2;
        }
        EXPECT_EQ(atEdge, 3);
    }
    EXPECT_EQ(m.indices(0).size() / 3, 12u * 2 + 8u) << "two triangles per edge strip, one per corner";
}

TEST(MeshPrimitives, IndicesMustNameVerticesAndComeInThrees) {
    Mesh m;
    m.setVertices({{}, {}, {}});
    EXPECT_TRUE(m.setIndices(0, {0, 1, 2}));
    // Taken after the one valid call. The three refused calls (index 3 with only three vertices,
    // two indices, sub-mesh 2 while 1 does not exist) must leave both the version and the stored
    // indices as they were.
    const auto version = m.version();
    EXPECT_FALSE(m.setIndices(0, {0, 1, 3}));
    EXPECT_FALSE(m.setIndices(0, {0, 1}));
    EXPECT_FALSE(m.setIndices(2, {0, 1, 2})) << "sub-meshes are added in order";
    EXPECT_EQ(m.version(), version);
    EXPECT_EQ(m.indices(0).size(), 3u);
}
