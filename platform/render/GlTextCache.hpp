#pragma once
// Text drawn by SDL_ttf into GL textures, white on clear (the shaders tint it), cached per font,
// size, outline, alignment and string. Entries not drawn for a few seconds' worth of frames are
// freed, so counters that change every frame do not pile up textures; their map nodes are kept for
// the next new strings, so such a counter settles into making textures without heap allocations.

#include "platform/render/GlApi.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace platform {

class AssetStore;

struct TextTexture {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    int lineHeight = 1; ///< pixels from one line to the next
    int lines = 1;
};

class GlTextCache {
public:
    explicit GlTextCache(const AssetStore& store);
    ~GlTextCache();
    GlTextCache(const GlTextCache&) = delete;
    GlTextCache& operator=(const GlTextCache&) = delete;

    /// `align`: 0 left, 1 centre, 2 right (lines within the block). Null for empty text or a font
    /// that cannot be opened (reported once).
    const TextTexture* get(const std::string& font, int size, int outline, int align,
                           const std::string& text);
    /// Frees what has not been used lately; called once per frame.
    void endFrame();

private:
    struct Key {
        std::string font;
        std::string text;
        int size = 0, outline = 0, align = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        TextTexture texture;
        std::uint64_t lastUsed = 0;
    };
    struct OpenFont {
        std::string path;
        int size = 0;
        TTF_Font* font = nullptr; ///< null: cannot be opened (and said so)
    };
    using Entries = std::unordered_map<Key, Entry, KeyHash>;

    TTF_Font* font(const std::string& path, int size);
    bool render(TTF_Font* f, int outline, int align, const std::string& text, TextTexture& out);

    const AssetStore& store_;
    bool ownsTtf_ = false;
    std::vector<OpenFont> fonts_; // a handful: a search needs no key built
    Entries entries_;
    std::vector<Entries::node_type> spare_; // nodes of freed entries, strings' storage kept
    std::vector<unsigned char> pixels_;     // upload buffer
    Key probe_;
    std::uint64_t frame_ = 0;
};

} // namespace platform
