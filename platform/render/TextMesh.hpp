#pragma once
// Text standing in the 3D scene: labels above objects, counters on gates. The text lies in its
// object's xy plane and reads left to right along +x for a camera looking along the object's forward
// (the way an unturned camera sees an unturned label); with `faceCamera` it turns to the camera each
// frame instead. One line of text is `characterSize` world units high (times the object's scale);
// the anchor says which point of the text block sits on the object's position. The text is drawn
// with SDL_ttf at `fontSize` pixels into a texture that is cached until the text changes.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/TextAnchor.hpp"

#include <span>
#include <string>

namespace platform {

/// How the lines of a block of several line up with each other.
enum class TextMeshAlignment { Left, Center, Right };
inline std::span<const EnumEntry> enumEntries(TextMeshAlignment) {
    static constexpr EnumEntry kEntries[] = {{"Left", 0}, {"Center", 1}, {"Right", 2}};
    return kEntries;
}

class TextMesh : public Component {
public:
    static constexpr const char* kDefaultFont = "fonts/DejaVuSans-Bold.ttf";

    std::string text;
    std::string font = kDefaultFont; ///< TrueType font under assets/
    int fontSize = 64;               ///< pixel height the text is drawn at (sharpness, not size)
    float characterSize = 0.5f;      ///< world units per line
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextMeshAlignment alignment = TextMeshAlignment::Center;
    int outline = 0; ///< dark outline width in pixels at `fontSize`
    bool faceCamera = false;

    static void reflect(TypeBuilder<TextMesh>& t);

    /// Offset of the text block's centre from the object's position, in shares of the block's size:
    /// (0.5, 0.5) for LowerLeft (the block lies up and to the right of the position).
    Vec2 anchorOffset() const;

    void onEnable() override;
    void onDisable() override;

    int renderIndex = -1; ///< place in the render system's list while shown
};

} // namespace platform
