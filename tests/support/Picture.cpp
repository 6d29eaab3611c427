/*
 * Loads an image once into a fixed four-byte pixel format and owns that surface until destruction.
 * A failed load leaves it null, so callers check loaded() before asking for sizes or pixels.
 */
#include "support/Picture.hpp"

#include <SDL.h>
#include <SDL_image.h>

namespace testing_support {

Picture::Picture(const std::string& file) {
    if (SDL_Surface* s = IMG_Load(file.c_str())) {
        surface_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(s);
    }
}

Picture::~Picture() {
    SDL_FreeSurface(surface_);
}

int Picture::width() const {
    return surface_->w;
}

int Picture::height() const {
    return surface_->h;
}

Rgb Picture::at(int x, int row) const {
    // Rows are pitch bytes apart, which may exceed width * 4.
    const auto* p = static_cast<const unsigned char*>(surface_->pixels) + row * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

} // namespace testing_support
