#include "platform/ui/UiSystem.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiNodeScan.hpp"

#include <algorithm>

namespace platform {

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

void UiSystem::addCanvas(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiSystem::removeCanvas(Canvas& c) {
    std::erase(canvases_, &c);
}

const std::vector<Canvas*>& UiSystem::canvases() {
    ordered_.clear();
    for (Canvas* c : canvases_)
        if (!c->nested()) ordered_.push_back(c);
    // Insertion sort: stable, and unlike std::stable_sort it never allocates.
    for (std::size_t i = 1; i < ordered_.size(); ++i)
        for (std::size_t j = i; j > 0 && ordered_[j - 1]->sortOrder > ordered_[j]->sortOrder; --j)
            std::swap(ordered_[j - 1], ordered_[j]);
    return ordered_;
}

void UiSystem::layout() {
    for (Canvas* c : canvases())
        c->layout(scan_);
}

void UiSystem::readInput(Engine&) {
    layout();
}

void UiSystem::objectReparented(GameObject& o) {
    if (RectTransform* rt = o.getComponent<RectTransform>()) {
        rt->markReparented();
        rt->layout();
    }
    if (Canvas* c = o.getComponent<Canvas>(); c && c->isActiveAndEnabled()) c->layout(scan_);
}

// Root canvases do not reach into each other's subtrees, and an element's placement depends only
// on the elements above it: laying each element out on the way down the draw gives what a whole
// layout before the draw gives, with one walk of the tree instead of two.
void UiSystem::draw(Engine&) {
    drawList_.clear();
    for (Canvas* c : canvases()) {
        GameObject& o = c->gameObject();
        RectTransform* rt = scan_.scan(o).rect;
        if (!rt || !o.activeInHierarchy() || o.isRemovalPending()) {
            c->layout(scan_);
            drawNode(c->transform(), Inherited{}, nullptr);
            continue;
        }
        c->placeOnScreen(*rt);
        const Space inside{rt->rect().min, rt->size()};
        drawNode(c->transform(), Inherited{}, &inside);
    }
}

void UiSystem::drawNode(Transform& t, Inherited in, const Space* space) {
    GameObject& o = t.gameObject();
    if (o.isRemovalPending()) return;
    const UiNode n = scan_.scan(o);
    Space inside;
    if (space && n.rect) {
        n.rect->place(space->min, space->size);
        inside = {n.rect->rect().min, n.rect->size()};
    }
    if (!o.activeInHierarchy()) {
        // Hidden elements are laid out all the same, so they are in place when shown.
        if (space) layoutChildren(t, inside.min, inside.size, scan_);
        return;
    }
    if (n.group) {
        in.alpha *= math::clamp01(n.group->alpha);
        in.interactable = in.interactable && n.group->interactable;
    }
    if (Button* b = n.button) {
        if (!b->targetGraphic) b->targetGraphic = b->getComponent<Image>(); // an image added after the button
        if (Graphic* target = b->targetGraphic.get()) target->setTint(b->tintFor(in.interactable));
    }
    if (in.alpha > 0 && n.rect && n.graphicCount > 0) {
        const UiRect pixels = n.rect->screenRect();
        const float scale = std::abs(t.lossyScale().y);
        for (int i = 0; i < n.graphicCount; ++i)
            n.graphics[i]->emit(drawList_, pixels, scale, in.alpha);
    }
    for (Transform* child : t.children())
        drawNode(*child, in, space ? &inside : nullptr);
}

void UiSystem::raycast(Vec2 p, std::vector<GameObject*>& out) {
    out.clear();
    // Collected in draw order, then turned round so the topmost comes first.
    for (Canvas* c : canvases())
        if (c->isActiveAndEnabled()) raycastNode(c->transform(), true, p, out);
    std::reverse(out.begin(), out.end());
}

void UiSystem::raycastNode(Transform& t, bool blocks, Vec2 p, std::vector<GameObject*>& out) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy() || o.isRemovalPending()) return;
    const UiNode n = scan_.scan(o);
    if (n.group && !n.group->blocksRaycasts) blocks = false;
    if (blocks && n.rect) {
        bool target = false;
        for (int i = 0; i < n.graphicCount; ++i)
            target = target || n.graphics[i]->raycastTarget;
        if (target && n.rect->containsScreenPoint(p)) out.push_back(&o);
    }
    for (Transform* child : t.children())
        raycastNode(*child, blocks, p, out);
}

} // namespace platform
