/*
 * Copies the back buffer into memory, flips it, makes it opaque and saves it as a PNG through
 * SDL_image. It needs a current GL context and must run before the buffers are swapped, since the
 * back buffer's content is undefined after that.
 */
#include "platform/app/Screenshot.hpp"

#include "platform/render/GlApi.hpp"
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace platform {

bool saveScreenshot(const std::string& file, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "nothing to capture";
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up, PNG rows top-down; the window is opaque whatever alpha blending left.
    std::vector<unsigned char> image(pixels.size());
    // With a height of 3, image row 0 comes from GL row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&image[static_cast<std::size_t>(y) * row],
                    &pixels[static_cast<std::size_t>(height - 1 - y) * row], row);
    for (std::size_t i = 3; i < image.size(); i += 4)
        image[i] = 255;

    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    // A failure here is not reported by itself; the save below then fails and gives the reason.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The surface borrows the pixels of `image`, so the vector must outlive it. ABGR8888 names
    // channels from the highest bits down, which on a little-endian machine is the R, G, B, A byte
    // order GL delivered.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(image.data(), width, height, 32,
                                                        static_cast<int>(row), SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

} // namespace platform
