/*
 * Puts a 3D text on the render system's list while it is enabled and takes it off when disabled;
 * without a render system both do nothing.
 */
#include "platform/render/TextMesh.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/RenderSystem.hpp"

namespace platform {

void TextMesh::reflect(TypeBuilder<TextMesh>& t) {
    t.field("text", &TextMesh::text)
        .field("font", &TextMesh::font)
        .field("fontSize", &TextMesh::fontSize)
        .field("characterSize", &TextMesh::characterSize)
        .field("color", &TextMesh::color)
        .field("anchor", &TextMesh::anchor)
        .field("alignment", &TextMesh::alignment)
        .field("outline", &TextMesh::outline)
        .field("faceCamera", &TextMesh::faceCamera);
}

// Columns 0, 1, 2 give x 0.5, 0, -0.5 and rows 0, 1, 2 give y -0.5, 0, 0.5. UpperRight is 2:
// column 2, row 0, so (-0.5, -0.5).
Vec2 TextMesh::anchorOffset() const {
    const int a = static_cast<int>(anchor);
    const int col = a % 3, row = a / 3;
    return {0.5f * float(1 - col), 0.5f * float(row - 1)};
}

void TextMesh::onEnable() {
    if (auto* rs = engine().subsystem<RenderSystem>()) rs->add(*this);
}

void TextMesh::onDisable() {
    if (auto* rs = engine().subsystem<RenderSystem>()) rs->remove(*this);
}

} // namespace platform
