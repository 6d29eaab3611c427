#pragma once
// The meshes made in code, each a named asset that scene files refer to by name. Every primitive is
// centred on its origin and fits the unit cube, except the capsule (diameter 1, height 2, the shape of
// a standing character's collider):
//   "mesh:box"       unit cube
//   "mesh:bevelBox"  unit cube with chamfered edges and corners; sub-mesh 0 is the chamfer (the
//                    border that can glow), sub-mesh 1 the six flat faces (the body)
//   "mesh:sphere"    diameter 1
//   "mesh:cylinder"  diameter 1, height 1, along y
//   "mesh:capsule"   diameter 1, height 2, along y
//   "mesh:cone"      base diameter 1 at y = -0.5, tip at y = 0.5
//   "mesh:plane"     1 by 1 in the xz plane, facing +y
//   "mesh:quad"      1 by 1 in the xy plane, facing -z (towards a camera that looks along +z)

#include "platform/render/Mesh.hpp"

#include <memory>
#include <span>
#include <string_view>

namespace platform {

std::span<const char* const> primitiveMeshNames();
/// A fresh copy of the named primitive; null for a name that is not one.
std::unique_ptr<Mesh> makePrimitiveMesh(std::string_view name);

Mesh makeBoxMesh();
/// `bevel` is the chamfer's depth along each face, in units of the cube's side (0 to 0.5).
Mesh makeBevelBoxMesh(float bevel = 0.08f);
Mesh makeSphereMesh(int segments = 32, int rings = 16);
Mesh makeCylinderMesh(int segments = 32);
Mesh makeCapsuleMesh(int segments = 32, int rings = 16);
Mesh makeConeMesh(int segments = 32);
Mesh makePlaneMesh();
Mesh makeQuadMesh();

} // namespace platform
