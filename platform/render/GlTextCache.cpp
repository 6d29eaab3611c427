/*
 * Turns strings into textures and hands out pointers to the cached results. A lookup stamps the
 * entry it finds with the current frame number; on a miss the font is opened or found, the text is
 * drawn on the CPU and the picture uploaded. The end-of-frame call advances that number and
 * retires stale entries, so it must run once per frame for the ages to mean anything.
 * Construction, lookups, clean-up and destruction involve GL objects or SDL_ttf, so the GL context
 * has to be current whenever textures are made or freed.
 */
#include "platform/render/GlTextCache.hpp"

#include "platform/core/Asset.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/GlTextures.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace platform {

namespace {
// Counted in frames, not seconds, so the real time depends on the frame rate.
constexpr std::uint64_t kKeepFrames = 180;
constexpr std::size_t kMaxSpareNodes = 256;
} // namespace

// Covers the same five fields as Key's equality, so equal keys hash alike; a collision is settled
// by comparing the keys.
std::size_t GlTextCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>{}(k.text);
    h ^= std::hash<std::string>{}(k.font) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= static_cast<std::size_t>(k.size * 131 + k.outline * 7 + k.align) + 0x9e3779b97f4a7c15ull + (h << 6);
    return h;
}

GlTextCache::GlTextCache(const AssetStore& store) : store_(store) {
    // Reserved up front so that storing a retired node never makes the vector grow.
    spare_.reserve(kMaxSpareNodes);
    if (TTF_Init() == 0)
        ownsTtf_ = true;
    else
        log::error(std::string("text drawing is off, SDL_ttf failed to start: ") + TTF_GetError());
}

GlTextCache::~GlTextCache() {
    for (auto& [k, e] : entries_)
        glDeleteTextures(1, &e.texture.texture);
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (OpenFont& f : fonts_)
        if (f.font) TTF_CloseFont(f.font);
    if (ownsTtf_) TTF_Quit();
}

// A TTF_Font has one size, so each path and size pair gets its own.
TTF_Font* GlTextCache::font(const std::string& path, int size) {
    for (const OpenFont& f : fonts_)
        if (f.size == size && f.path == path) return f.font;
    TTF_Font* f = nullptr;
    const std::string file = store_.resolve(path);
    if (!ownsTtf_) {
        // Reported when SDL_ttf failed to start.
    } else if (file.empty()) {
        log::error("font \"" + path + "\" is not a path under assets/");
    } else if (!(f = TTF_OpenFont(file.c_str(), size))) {
        log::error("font \"" + path + "\" cannot be opened: " + TTF_GetError());
    }
    // Failures are stored as null too, so a bad path is tried and logged just once per size.
    fonts_.push_back({path, size, f});
    return f;
}

// The font object is shared by entries with different outlines and alignments, so both are set on
// every call. The wrap width of 0 breaks lines at newlines only.
bool GlTextCache::render(TTF_Font* f, int outline, int align, const std::string& text, TextTexture& out) {
    TTF_SetFontWrappedAlign(f, align == 0
                                   ? TTF_WRAPPED_ALIGN_LEFT
                                   : (align == 2 ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER));
    TTF_SetFontOutline(f, 0);
    SDL_Surface* fill = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!fill) return false;
    SDL_Surface* picture = fill;
    if (outline > 0) {
        // The dark rim is drawn with the outlined font and the fill laid over it; black stays black
        // under the shader's tint.
        TTF_SetFontOutline(f, outline);
        SDL_Surface* rim = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{0, 0, 0, 255}, 0);
        TTF_SetFontOutline(f, 0);
        // The rim picture is larger by the outline on every side, hence the fill's offset. If the
        // rim cannot be made, the plain fill is used. Either way `picture` ends up as the one
        // surface left to free.
        if (rim) {
            SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
            SDL_Rect at{outline, outline, fill->w, fill->h};
            SDL_BlitSurface(fill, nullptr, rim, &at);
            SDL_FreeSurface(fill);
            picture = rim;
        }
    }
    out.texture = uploadSurface(picture, true, pixels_);
    out.width = picture->w;
    out.height = picture->h;
    out.lineHeight = std::max(1, TTF_FontLineSkip(f));
    out.lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    SDL_FreeSurface(picture);
    return out.texture != 0;
}

// The pointer stays good while the map grows, as unordered_map does not move its elements, but
// only until endFrame retires the entry. Fetch it again each frame, which also keeps the entry
// alive.
const TextTexture* GlTextCache::get(const std::string& fontPath, int size, int outline, int align,
                                    const std::string& text) {
    if (text.empty()) return nullptr;
    // Clamped before the key is built, so sizes 2 and 4 share an entry. At size 20 the outline can
    // be 5 at most.
    size = std::clamp(size, 4, 512);
    outline = std::clamp(outline, 0, size / 4);
    // Assigning into a member reuses its strings' storage, so a hit usually allocates nothing.
    probe_.font = fontPath;
    probe_.text = text;
    probe_.size = size;
    probe_.outline = outline;
    probe_.align = align;
    if (auto it = entries_.find(probe_); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.texture;
    }
    TTF_Font* f = font(fontPath, size);
    if (!f) return nullptr;
    Entry e;
    e.lastUsed = frame_;
    if (!render(f, outline, align, text, e.texture)) return nullptr;
    if (spare_.empty()) return &entries_.emplace(probe_, e).first->second.texture;
    Entries::node_type node = std::move(spare_.back());
    spare_.pop_back();
    // A node outside the map lets its key be changed. The lookup above found no such key, so the
    // insert cannot meet a duplicate.
    node.key() = probe_;
    node.mapped() = e;
    return &entries_.insert(std::move(node)).position->second.texture;
}

void GlTextCache::endFrame() {
    ++frame_;
    // Sweeping every 60th frame means an entry goes 181 to 240 frames after its last use.
    if (frame_ % 60 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.texture.texture);
            // The iterator moves on first, because extracting or erasing invalidates the one that
            // points at the element.
            const auto gone = it++;
            if (spare_.size() < kMaxSpareNodes)
                spare_.push_back(entries_.extract(gone));
            else
                entries_.erase(gone);
        } else {
            ++it;
        }
    }
}

} // namespace platform
