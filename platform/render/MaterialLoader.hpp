#pragma once
// Material files under assets/:
//   {"shader": "lit" | "unlit",
//    "colors": {"_BaseColor": [r, g, b, a], "_EmissionColor": "#ffcc66"},
//    "keywords": ["_EMISSION"],
//    "texture": "textures/road.png"}
// Every key is optional (a white lit material); an unknown key, shader, colour or a texture file
// that does not exist is an error naming the file and the key.

#include "platform/core/SceneLoader.hpp"
#include "platform/render/Material.hpp"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class AssetStore;

std::unique_ptr<Material> readMaterial(const AssetStore& store, const Json& doc, const std::string& path,
                                       std::vector<LoadError>& errors);
/// The loader the render module registers for Material assets.
std::unique_ptr<Asset> loadMaterialAsset(AssetStore& store, const std::string& path,
                                         std::vector<LoadError>& errors);

} // namespace platform
