/*
 * Computes each element's size and local position from its parent's rectangle and passes the
 * result down the tree. Setters store a value and call layout, which finds the parent's rectangle,
 * places this element and then recurses through layoutChildren. A parent has to be placed before
 * its children, because they read its new size. The position last written is remembered, so that a
 * move made directly on the transform can be told apart from layout's own output.
 */
#include "platform/ui/RectTransform.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/UiNodeScan.hpp"
#include "platform/ui/UiSystem.hpp"

#include <algorithm>

namespace platform {

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin_)
        .field("anchorMax", &RectTransform::anchorMax_)
        .field("pivot", &RectTransform::pivot_)
        .field("anchoredPosition", &RectTransform::anchoredPosition_)
        .field("sizeDelta", &RectTransform::sizeDelta_);
}

Vec2 RectTransform::anchoredPosition() {
    absorbDirectWrite();
    return anchoredPosition_;
}

void RectTransform::setAnchorMin(Vec2 v) {
    absorbDirectWrite();
    anchorMin_ = v;
    layout();
}
void RectTransform::setAnchorMax(Vec2 v) {
    absorbDirectWrite();
    anchorMax_ = v;
    layout();
}
void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    absorbDirectWrite();
    anchorMin_ = min;
    anchorMax_ = max;
    layout();
}
void RectTransform::setPivot(Vec2 v) {
    absorbDirectWrite();
    pivot_ = v;
    layout();
}
void RectTransform::setAnchoredPosition(Vec2 v) {
    anchoredPosition_ = v;
    placed_ = false; // whatever the transform holds now, this value wins
    layout();
}
void RectTransform::setSizeDelta(Vec2 v) {
    absorbDirectWrite();
    sizeDelta_ = v;
    layout();
}

void RectTransform::absorbDirectWrite() {
    // Before the first placement there is no written position to compare with, and a driven
    // element belongs to its canvas.
    if (!placed_ || driven_) return;
    const Vec3 lp = transform().localPosition();
    if (lp.x != written_.x || lp.y != written_.y) {
        // With the anchor point at x = 100 and 110 written, a direct move to 150 turns the
        // anchored x from 10 into 50.
        anchoredPosition_ = Vec2(lp) - anchorReference_;
        written_ = lp;
    }
}

void RectTransform::place(Vec2 parentMin, Vec2 parentSize) {
    if (driven_) return;
    const Vec2 span = anchorMax_ - anchorMin_;
    // With anchors 0 to 1, pivot 0.5 and a parent from -540 to 540, the reference is -540 + 0.5 *
    // 1080 = 0. The size below is then 1080 plus sizeDelta, so a sizeDelta of -40 gives 1040.
    const Vec2 reference = parentMin + (anchorMin_ + span * pivot_) * parentSize;
    const Vec3 lp = transform().localPosition();
    if (reparented_) {
        // Moved to another parent: if the local position changed, the world placement was kept, and
        // the element stays where it is on the screen; otherwise it keeps its anchored position.
        if (placed_ && (lp.x != written_.x || lp.y != written_.y)) anchoredPosition_ = Vec2(lp) - reference;
        reparented_ = false;
    } else {
        absorbDirectWrite();
    }
    size_ = span * parentSize + sizeDelta_;
    anchorReference_ = reference;
    // Layout is flat: the current z is carried over, so depth set elsewhere survives.
    const Vec3 want(reference + anchoredPosition_, lp.z);
    if (want != lp) transform().setLocalPosition(want);
    // Recorded even when nothing was written, since the next direct-write check compares against
    // it.
    written_ = want;
    placed_ = true;
}

namespace {
void parentRect(const Transform& t, Vec2& min, Vec2& size) {
    // With no parent, or one without a RectTransform, the rectangle stays zero: anchors then have
    // no effect and the element sits at the parent's origin plus its anchored position.
    min = size = Vec2(0);
    if (const Transform* p = t.parent())
        if (const RectTransform* prt = p->gameObject().getComponent<RectTransform>()) {
            min = prt->rect().min;
            size = prt->size();
        }
}
} // namespace

void RectTransform::layout() {
    if (driven_) {
        // The canvas overwrites a root's rect fields from the screen. If it has become nested, it
        // clears driven_ and calls back here, and the code below then runs.
        if (Canvas* c = getComponent<Canvas>()) c->layout();
        return;
    }
    Vec2 min, size;
    parentRect(transform(), min, size);
    place(min, size);
    if (UiSystem* ui = engine().subsystem<UiSystem>()) {
        layoutChildren(transform(), rect().min, size_, ui->nodeScan());
    } else {
        UiNodeScan scan;
        layoutChildren(transform(), rect().min, size_, scan);
    }
}

void RectTransform::awake() {
    layout();
}

UiRect RectTransform::screenRect() const {
    const UiRect r = rect();
    // One look-up of the world matrix for the four corners (each as transformPoint would give it).
    const Mat4& m = transform().localToWorldMatrix();
    auto point = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    const Vec3 corners[4] = {point(r.min.x, r.min.y), point(r.max.x, r.min.y), point(r.min.x, r.max.y),
                             point(r.max.x, r.max.y)};
    // Starting from a real corner, not from zero, keeps the screen origin out of the box.
    UiRect out{Vec2(corners[0]), Vec2(corners[0])};
    for (const Vec3& c : corners) {
        out.min = glm::min(out.min, Vec2(c));
        out.max = glm::max(out.max, Vec2(c));
    }
    return out;
}

void layoutChildren(Transform& parent, Vec2 parentMin, Vec2 parentSize, UiNodeScan& scan) {
    for (Transform* child : parent.children()) {
        GameObject& o = child->gameObject();
        // Objects waiting to be removed are skipped together with everything below them.
        if (o.isRemovalPending()) continue;
        if (RectTransform* rt = scan.scan(o).rect) {
            rt->place(parentMin, parentSize);
            layoutChildren(*child, rt->rect().min, rt->size(), scan);
        } else {
            // Not an element: what lies below it is placed at its origin with no size.
            layoutChildren(*child, Vec2(0), Vec2(0), scan);
        }
    }
}

} // namespace platform
