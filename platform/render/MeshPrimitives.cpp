/*
 * Builds the primitive meshes around the origin and finds them by name. Each maker adds vertices
 * to a MeshBuilder, joins them by index into triangles with a rough outward direction, and ends
 * with build, which moves the data into a Mesh. Because triangle corrects the winding itself,
 * makers may list corners in either direction. The shared helpers cover latitude rows, box faces
 * and round caps. makePrimitiveMesh looks a name up in kPrimitives and runs the maker stored
 * there.
 */
#include "platform/render/MeshPrimitives.hpp"

#include <algorithm>
#include <array>

namespace platform {

namespace {

// Collects vertices and triangles; every triangle is wound so that cross(b - a, c - a) points away
// from the solid (the renderer's front-face rule depends on that, not on how a loop happens to run).
class MeshBuilder {
public:
    explicit MeshBuilder(std::size_t subMeshes) : subs_(subMeshes) {}

    // The normal may have any length except zero, as it is normalised here; the cone's side
    // normals rely on that. The returned index is what triangle and quad expect.
    std::uint32_t vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        vertices_.push_back({p, glm::normalize(n), uv});
        return static_cast<std::uint32_t>(vertices_.size() - 1);
    }
    // Only the side that `outward` points to matters, not its length or exact angle, so callers
    // pass rough directions such as the sum of two face normals.
    void triangle(std::size_t sub, std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& outward) {
        const Vec3& pa = vertices_[a].position;
        const Vec3 n = glm::cross(vertices_[b].position - pa, vertices_[c].position - pa);
        // The cross product is twice the triangle's area long, so this drops areas below about
        // 5e-8. It also removes the bevel box's strips and corners when the bevel is 0.
        if (glm::dot(n, n) < 1e-14f) return; // the collapsed triangles at a sphere's poles
        if (glm::dot(n, outward) < 0) std::swap(b, c);
        subs_[sub].insert(subs_[sub].end(), {a, b, c});
    }
    // Corners in order around the quad.
    void quad(std::size_t sub, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
              const Vec3& outward) {
        triangle(sub, a, b, c, outward);
        triangle(sub, a, c, d, outward);
    }
    Vec3 position(std::uint32_t i) const { return vertices_[i].position; }

    // Call it once, last, as it moves the builder's data out. Vertices go in before indices
    // because setIndices rejects an index without a vertex. Sub-meshes are added in order, empty
    // ones included, so their numbers match the builder's.
    Mesh build() {
        Mesh m;
        m.setVertices(std::move(vertices_));
        for (std::size_t i = 0; i < subs_.size(); ++i)
            m.setIndices(i, std::move(subs_[i]));
        return m;
    }

private:
    std::vector<Vertex> vertices_;
    std::vector<std::vector<std::uint32_t>> subs_;
};

Vec3 axis(int i) {
    Vec3 v(0);
    v[i] = 1;
    return v;
}

// Rows of a latitude-longitude surface joined into bands; each row is `segments + 1` vertices.
void joinRows(MeshBuilder& b, std::uint32_t first, int rows, int segments, const Vec3& centre) {
    // The extra vertex repeats the row's first position with its own texture coordinate, so the
    // texture closes without running backwards. With 16 segments the stride is 17, and r = 1, s =
    // 2 gives a = first + 19 and c = first + 36.
    const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = first + r * stride + s, c = a + stride;
            // The way from the centre to the quad's middle serves as outward, which holds for
            // convex shapes that contain `centre`.
            const Vec3 mid = (b.position(a) + b.position(a + 1) + b.position(c) + b.position(c + 1)) * 0.25f;
            b.quad(0, a, a + 1, c + 1, c, mid - centre);
        }
}

// The six faces of a box of half size `h`, each a square of half size `in` (less than `h` when the
// edges are chamfered) lying on its face plane.
void addBoxFaces(MeshBuilder& b, std::size_t sub, float h, float in) {
    for (int i = 0; i < 3; ++i)
        for (float s : {-1.0f, 1.0f}) {
            // The two other axes follow cyclically: for i = 1 the normal lies along y, u along z
            // and v along x.
            const Vec3 n = axis(i) * s, u = axis((i + 1) % 3), v = axis((i + 2) % 3);
            std::uint32_t q[4];
            const Vec2 corner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            // Texture coordinates shrink with the face: h = 0.5 and in = 0.4 give 0.1 to 0.9, so a
            // chamfered face shows the middle of the picture at an unchanged scale.
            for (int k = 0; k < 4; ++k)
                q[k] = b.vertex(n * h + u * (corner[k].x * in) + v * (corner[k].y * in), n,
                                (corner[k] * in / h + 1.0f) * 0.5f);
            b.quad(sub, q[0], q[1], q[2], q[3], n);
        }
}

// A flat disc of diameter 1 at y = side / 2, facing up (side 1) or down (side -1).
void addCap(MeshBuilder& b, float side, int segments) {
    const Vec3 n(0, side, 0);
    // The cap has vertices of its own, even where they coincide with a side's rim, so the edge
    // between them shades sharply.
    const std::uint32_t centre = b.vertex(n * 0.5f, n, {0.5f, 0.5f});
    std::uint32_t prev = 0;
    for (int s = 0; s <= segments; ++s) {
        const float theta = 2 * math::kPi * s / segments;
        const Vec2 c(std::cos(theta), std::sin(theta));
        const std::uint32_t v = b.vertex(Vec3(c.x * 0.5f, side * 0.5f, c.y * 0.5f), n, c * 0.5f + 0.5f);
        // The first rim vertex has no predecessor; the last repeats its position and closes the
        // disc.
        if (s > 0) b.triangle(0, centre, prev, v, n);
        prev = v;
    }
}

struct Primitive {
    const char* name;
    // A plain function pointer carries no default arguments, so makers with parameters are wrapped
    // in lambdas that call them with their defaults.
    Mesh (*make)();
};
// Each at its default detail.
constexpr Primitive kPrimitives[] = {
    {"mesh:box", makeBoxMesh},
    {"mesh:bevelBox", [] { return makeBevelBoxMesh(); }},
    {"mesh:sphere", [] { return makeSphereMesh(); }},
    {"mesh:cylinder", [] { return makeCylinderMesh(); }},
    {"mesh:capsule", [] { return makeCapsuleMesh(); }},
    {"mesh:cone", [] { return makeConeMesh(); }},
    {"mesh:plane", makePlaneMesh},
    {"mesh:quad", makeQuadMesh},
};
} // namespace

std::span<const char* const> primitiveMeshNames() {
    // Built at compile time from kPrimitives, so a new entry there shows up here too; static
    // storage keeps the returned span valid.
    static constexpr auto kNames = [] {
        std::array<const char*, std::size(kPrimitives)> names{};
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = kPrimitives[i].name;
        return names;
    }();
    return kNames;
}

// A linear search by exact name; an unknown name gives null.
std::unique_ptr<Mesh> makePrimitiveMesh(std::string_view name) {
    for (const Primitive& p : kPrimitives)
        if (name == p.name) return std::make_unique<Mesh>(p.make());
    return nullptr;
}

Mesh makeBoxMesh() {
    MeshBuilder b(1);
    addBoxFaces(b, 0, 0.5f, 0.5f);
    return b.build();
}

// Sub-mesh 0 is the border and sub-mesh 1 the body, so material slots follow that order. A bevel
// of 0.1 gives in = 0.4. The clamp keeps `in` from 0 to 0.5: at 0.5 the faces and strips collapse
// and the corner triangles alone form an octahedron.
Mesh makeBevelBoxMesh(float bevel) {
    const float h = 0.5f, in = h - std::clamp(bevel, 0.0f, 0.5f);
    MeshBuilder b(2);
    // Body: the six faces, shrunk by the chamfer.
    addBoxFaces(b, 1, h, in);
    // Border: a strip along each of the twelve edges. Each side of a strip keeps the normal of the
    // face it meets, so the chamfer shades as a rounded edge.
    for (int a = 0; a < 3; ++a)
        for (int c = a + 1; c < 3; ++c) {
            // The axis the edge runs along is the one left over: a = 0 and c = 2 give axis 1.
            // Three axis pairs with four sign pairs make the twelve edges.
            const Vec3 e = axis(3 - a - c);
            for (float sa : {-1.0f, 1.0f})
                for (float sc : {-1.0f, 1.0f}) {
                    const Vec3 na = axis(a) * sa, nc = axis(c) * sc;
                    const std::uint32_t a1 = b.vertex(na * h + nc * in - e * in, na, {0, 0});
                    const std::uint32_t a2 = b.vertex(na * h + nc * in + e * in, na, {1, 0});
                    const std::uint32_t c2 = b.vertex(nc * h + na * in + e * in, nc, {1, 1});
                    const std::uint32_t c1 = b.vertex(nc * h + na * in - e * in, nc, {0, 1});
                    b.quad(0, a1, a2, c2, c1, na + nc);
                }
        }
    // Border: a triangle at each of the eight corners.
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                // These three points are the inner corners of the adjoining faces, each with its
                // face's normal, so the triangle closes the gap between three strips.
                const std::uint32_t x = b.vertex({sx * h, sy * in, sz * in}, {sx, 0, 0}, {0, 0});
                const std::uint32_t y = b.vertex({sx * in, sy * h, sz * in}, {0, sy, 0}, {1, 0});
                const std::uint32_t z = b.vertex({sx * in, sy * in, sz * h}, {0, 0, sz}, {0, 1});
                b.triangle(0, x, y, z, {sx, sy, sz});
            }
    return b.build();
}

// Fewer than 3 segments or 2 rings would enclose no volume, so smaller values are raised.
Mesh makeSphereMesh(int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshBuilder b(1);
    for (int r = 0; r <= rings; ++r) {
        // phi runs from the top pole (0) to the bottom one (pi), so row 0 lies at y = 0.5 with a v
        // of 1. Pole rows still hold segments + 1 vertices, as joinRows expects.
        const float phi = math::kPi * r / rings;
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * math::kPi * s / segments;
            const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            b.vertex(n * 0.5f, n, {float(s) / segments, 1.0f - float(r) / rings});
        }
    }
    joinRows(b, 0, rings + 1, segments, Vec3(0));
    return b.build();
}

Mesh makeCylinderMesh(int segments) {
    segments = std::max(segments, 3);
    MeshBuilder b(1);
    for (int row = 0; row < 2; ++row)
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * math::kPi * s / segments;
            // The side normals are horizontal; the caps added below bring their own vertical ones.
            const Vec3 n(std::cos(theta), 0, std::sin(theta));
            b.vertex(n * 0.5f + Vec3(0, row == 0 ? 0.5f : -0.5f, 0), n,
                     {float(s) / segments, row == 0 ? 1.0f : 0.0f});
        }
    joinRows(b, 0, 2, segments, Vec3(0));
    addCap(b, 1, segments);
    addCap(b, -1, segments);
    return b.build();
}

Mesh makeCapsuleMesh(int segments, int rings) {
    segments = std::max(segments, 3);
    // An odd count is rounded up so that one row falls exactly on the equator: 5 becomes 6, and
    // row 3 has phi = pi / 2.
    rings = std::max(rings + rings % 2, 2);
    MeshBuilder b(1);
    // A sphere cut at its equator, the halves pulled 0.5 up and down; the duplicated equator row
    // makes the straight middle band.
    int rows = 0;
    for (int r = 0; r <= rings; ++r) {
        for (int copy = 0; copy < (r == rings / 2 ? 2 : 1); ++copy) {
            // The first equator copy goes up with the upper half, the second down with the lower.
            // Six rings thus give 8 rows, which is why rows are counted as they are made.
            const float offset = (r < rings / 2 || (r == rings / 2 && copy == 0)) ? 0.5f : -0.5f;
            const float phi = math::kPi * r / rings;
            for (int s = 0; s <= segments; ++s) {
                const float theta = 2 * math::kPi * s / segments;
                const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
                const Vec3 p = n * 0.5f + Vec3(0, offset, 0);
                // y runs from -1 to 1, so v follows the height evenly over caps and band.
                b.vertex(p, n, {float(s) / segments, (p.y + 1.0f) * 0.5f});
            }
            ++rows;
        }
    }
    joinRows(b, 0, rows, segments, Vec3(0));
    return b.build();
}

Mesh makeConeMesh(int segments) {
    segments = std::max(segments, 3);
    MeshBuilder b(1);
    const Vec3 tip(0, 0.5f, 0);
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2 * math::kPi * s / segments, t1 = 2 * math::kPi * (s + 1) / segments;
        const float tm = (t0 + t1) * 0.5f;
        // Perpendicular to the slope: the side moves 0.5 inwards while rising 1, and (-0.5, 1) dot
        // (1, 0.5) is 0.
        auto sideNormal = [](float t) { return Vec3(std::cos(t), 0.5f, std::sin(t)); };
        const std::uint32_t a = b.vertex({std::cos(t0) * 0.5f, -0.5f, std::sin(t0) * 0.5f}, sideNormal(t0),
                                         {float(s) / segments, 0});
        const std::uint32_t c = b.vertex({std::cos(t1) * 0.5f, -0.5f, std::sin(t1) * 0.5f}, sideNormal(t1),
                                         {float(s + 1) / segments, 0});
        // Each side triangle gets its own tip vertex, since one shared tip could hold only a
        // single normal.
        const std::uint32_t top = b.vertex(tip, sideNormal(tm), {(s + 0.5f) / segments, 1});
        b.triangle(0, a, c, top, sideNormal(tm));
    }
    addCap(b, -1, segments);
    return b.build();
}

Mesh makePlaneMesh() {
    MeshBuilder b(1);
    const Vec3 up(0, 1, 0);
    const std::uint32_t a = b.vertex({-0.5f, 0, -0.5f}, up, {0, 0});
    const std::uint32_t c = b.vertex({0.5f, 0, -0.5f}, up, {1, 0});
    const std::uint32_t d = b.vertex({0.5f, 0, 0.5f}, up, {1, 1});
    const std::uint32_t e = b.vertex({-0.5f, 0, 0.5f}, up, {0, 1});
    // In this order the first cross product is (1, 0, 0) x (1, 0, 1) = (0, -1, 0), against `up`,
    // so triangle swaps two corners and the plane faces up.
    b.quad(0, a, c, d, e, up);
    return b.build();
}

Mesh makeQuadMesh() {
    MeshBuilder b(1);
    // The quad faces -z and has one side only; turning this vector flips both the normals and the
    // winding.
    const Vec3 back(0, 0, -1);
    const std::uint32_t a = b.vertex({-0.5f, -0.5f, 0}, back, {0, 0});
    const std::uint32_t c = b.vertex({0.5f, -0.5f, 0}, back, {1, 0});
    const std::uint32_t d = b.vertex({0.5f, 0.5f, 0}, back, {1, 1});
    const std::uint32_t e = b.vertex({-0.5f, 0.5f, 0}, back, {0, 1});
    b.quad(0, a, c, d, e, back);
    return b.build();
}

} // namespace platform
