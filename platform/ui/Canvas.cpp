/*
 * Fits a root canvas to the screen and then lays out the subtree below it. Enabling registers the
 * canvas with the UiSystem, if there is one, and runs a layout; the engine's screen size gives the
 * scale, and placeOnScreen has to set the element's rectangle before layoutChildren reads it. A
 * canvas below another one skips the screen placement and is laid out from its own rect fields.
 */
#include "platform/ui/Canvas.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiNodeScan.hpp"
#include "platform/ui/UiSystem.hpp"

#include <cmath>

namespace platform {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("sortOrder", &Canvas::sortOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::scaleFactor(const Screen& screen) const {
    // A zero or negative size would break the divisions and logarithms below, so the scale falls
    // back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.width <= 0 || screen.height <= 0)
        return 1;
    // Blending the logarithms keeps a half-way match fair to both axes (a 2x wider and 2x shorter
    // screen gives 1, not 1.25).
    const float byWidth = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
    const float byHeight = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
    return std::exp2(math::lerp(byWidth, byHeight, math::clamp01(matchWidthOrHeight)));
}

float Canvas::scaleFactor() const {
    return scaleFactor(engine().screen());
}

bool Canvas::nested() const {
    for (const GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return true;
    return false;
}

void Canvas::layout() {
    if (UiSystem* ui = engine().subsystem<UiSystem>()) {
        layout(ui->nodeScan());
    } else {
        UiNodeScan scan;
        layout(scan);
    }
}

void Canvas::layout(UiNodeScan& scan) {
    RectTransform* rt = scan.scan(gameObject()).rect;
    if (!rt) return;
    if (nested()) {
        // Must come first: RectTransform::layout passes a driven element back to its Canvas, so
        // with the flag still set the two would call each other without end.
        rt->driven_ = false;
        rt->layout();
        return;
    }
    placeOnScreen(*rt);
    layoutChildren(transform(), rt->rect().min, rt->size_, scan);
}

void Canvas::placeOnScreen(RectTransform& rt) {
    const Screen& screen = engine().screen();
    const float k = scaleFactor(screen);
    rt.driven_ = true;
    rt.pivot_ = Vec2(0.5f);
    // The size is in canvas units: a 2160x3840 screen at k = 2 gives 1080x1920.
    rt.size_ = rt.sizeDelta_ = Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) / k;

    Transform& t = transform();
    const Vec3 centre(static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f, 0);
    if (t.position() != centre) t.setPosition(centre);
    const Vec3 above = t.parent() ? t.parent()->lossyScale() : Vec3(1);
    auto safe = [](float v) { return v == 0 ? 1.0f : v; };
    // Dividing by the parent's scale cancels it, so that one unit ends up as k pixels; a zero
    // parent scale counts as 1 to avoid dividing by zero.
    const Vec3 scale(k / safe(above.x), k / safe(above.y), 1 / safe(above.z));
    if (t.localScale() != scale) t.setLocalScale(scale);
    rt.written_ = t.localPosition();
    rt.placed_ = true;
}

void Canvas::awake() {
    if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}

void Canvas::onEnable() {
    if (UiSystem* ui = engine().subsystem<UiSystem>()) ui->addCanvas(*this);
    layout();
}

void Canvas::onDisable() {
    if (UiSystem* ui = engine().subsystem<UiSystem>()) ui->removeCanvas(*this);
}

} // namespace platform
