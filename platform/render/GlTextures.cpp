/*
 * Converts SDL surfaces into GL textures and caches those loaded from image files by path. Both
 * ways end in the same upload, which brings any pixel format to RGBA, turns the rows over and sets
 * the sampling state. Zero stands for "no texture" throughout. A GL context must be current for
 * uploads and for the cache's destruction.
 */
#include "platform/render/GlTextures.hpp"

#include "platform/core/Asset.hpp"
#include "platform/core/Log.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

namespace platform {

// For single uploads; callers that upload often pass their own buffer to the other overload and
// save the allocation.
GLuint uploadSurface(SDL_Surface* surface, bool mipmaps) {
    std::vector<unsigned char> scratch;
    return uploadSurface(surface, mipmaps, scratch);
}

// The surface remains the caller's to free, and the new texture is left bound.
GLuint uploadSurface(SDL_Surface* surface, bool mipmaps, std::vector<unsigned char>& pixels) {
    if (!surface) return 0;
    // On little-endian machines this format lies in memory as R, G, B, A bytes, the order GL_RGBA
    // with GL_UNSIGNED_BYTE reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!rgba) return 0;
    const int w = rgba->w, h = rgba->h;
    pixels.resize(static_cast<std::size_t>(w) * h * 4);
    SDL_LockSurface(rgba);
    // SDL stores the top row first and GL expects the bottom one: with h = 3, row 0 goes to row 2.
    // Copying row by row also drops any padding in the pitch.
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(h - 1 - y) * w * 4],
                    static_cast<const unsigned char*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);

    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter wants mipmaps; without them the texture would be
        // incomplete, so this must be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return tex;
}

GlTextureCache::~GlTextureCache() {
    for (auto& [path, tex] : textures_)
        if (tex) glDeleteTextures(1, &tex);
}

GLuint GlTextureCache::get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    GLuint tex = 0;
    const std::string file = store_.resolve(path);
    if (file.empty()) {
        log::error("texture \"" + path + "\" is not a path under assets/");
    } else if (SDL_Surface* s = IMG_Load(file.c_str())) {
        tex = uploadSurface(s, true);
        SDL_FreeSurface(s);
    } else {
        log::error("texture \"" + path + "\" cannot be read: " + IMG_GetError());
    }
    // A failure is cached as 0, so the file is not tried, or logged, again.
    textures_[path] = tex;
    return tex;
}

} // namespace platform
