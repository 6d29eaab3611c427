#pragma once
// GL textures of PNG files under assets/, loaded with SDL_image on first use and kept. Rows are
// stored bottom-up, so texture coordinate (0, 0) is the picture's lower left corner. A file that
// cannot be read is reported once and draws untextured.

#include "platform/render/GlApi.hpp"

#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Surface;

namespace platform {

class AssetStore;

/// Uploads a surface (any format) as an RGBA texture, flipped bottom-up; 0 on failure. The pixels
/// pass through `scratch`, which a caller uploading every frame keeps.
GLuint uploadSurface(SDL_Surface* surface, bool mipmaps, std::vector<unsigned char>& scratch);
GLuint uploadSurface(SDL_Surface* surface, bool mipmaps);

class GlTextureCache {
public:
    explicit GlTextureCache(const AssetStore& store) : store_(store) {}
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    /// The texture of an asset path; 0 when it cannot be had.
    GLuint get(const std::string& path);

private:
    const AssetStore& store_;
    std::unordered_map<std::string, GLuint> textures_;
};

} // namespace platform
