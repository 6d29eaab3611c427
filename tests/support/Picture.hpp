#pragma once
// A screenshot read back for checks: pixels by screen coordinates (origin bottom-left, as the
// camera gives them) or by image row, and the share of an area that passes a colour test.

#include <algorithm>
#include <string>

struct SDL_Surface;

namespace testing_support {

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    explicit Picture(const std::string& file);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return surface_ != nullptr; }
    int width() const;
    int height() const;
    Rgb atScreen(int x, int y) const { return at(x, height() - 1 - y); }
    /// Pixel at image coordinates (row 0 at the top).
    Rgb at(int x, int row) const;
    /// Share of the pixels in a square around a screen point that pass `test`.
    template <class F>
    float share(int cx, int cy, int half, F test) const {
        int hits = 0, all = 0;
        for (int y = std::max(0, cy - half); y < std::min(height(), cy + half); ++y)
            for (int x = std::max(0, cx - half); x < std::min(width(), cx + half); ++x, ++all)
                hits += test(atScreen(x, y)) ? 1 : 0;
        return all ? float(hits) / float(all) : 0;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

} // namespace testing_support
