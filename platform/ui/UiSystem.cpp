#include "platform/ui/UiSystem.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/RectTransform.hpp"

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
        c->layout();
}

void UiSystem::readInput(Engine&) {
    layout();
}

void UiSystem::objectReparented(GameObject& o) {
    if (RectTransform* rt = o.getComponent<RectTransform>()) {
        rt->markReparented();
        rt->layout();
    }
    if (Canvas* c = o.getComponent<Canvas>(); c && c->isActiveAndEnabled()) c->layout();
}

namespace {
float pixelsPerUnit(const Transform& t) {
    return std::abs(t.lossyScale().y);
}

template <class F>
void forEachComponent(const GameObject& o, F&& f) {
    for (const auto& c : o.components())
        if (c && !c->isRemovalPending()) f(*c);
}
} // namespace

void UiSystem::draw(Engine&) {
    layout();
    drawList_.clear();
    for (Canvas* c : ordered_)
        drawNode(c->transform(), Inherited{});
}

void UiSystem::drawNode(Transform& t, Inherited in) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy() || o.isRemovalPending()) return;
    forEachComponent(o, [&](Component& c) {
        if (auto* g = dynamic_cast<CanvasGroup*>(&c); g && g->enabled()) in.alpha *= math::clamp01(g->alpha);
        if (auto* b = dynamic_cast<Button*>(&c))
            if (Graphic* target = b->targetGraphic.get()) target->setTint(b->currentTint());
    });
    if (in.alpha > 0) {
        const RectTransform* rt = o.getComponent<RectTransform>();
        forEachComponent(o, [&](Component& c) {
            auto* g = dynamic_cast<Graphic*>(&c);
            if (!g || !g->enabled() || !rt) return;
            g->emit(drawList_, rt->screenRect(), pixelsPerUnit(t), in.alpha);
        });
    }
    for (Transform* child : t.children())
        drawNode(*child, in);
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
    bool hit = false;
    const RectTransform* rt = nullptr;
    forEachComponent(o, [&](Component& c) {
        if (auto* g = dynamic_cast<CanvasGroup*>(&c); g && g->enabled() && !g->blocksRaycasts) blocks = false;
    });
    if (blocks) {
        forEachComponent(o, [&](Component& c) {
            auto* g = dynamic_cast<Graphic*>(&c);
            if (hit || !g || !g->enabled() || !g->raycastTarget) return;
            if (!rt) rt = o.getComponent<RectTransform>();
            hit = rt && rt->containsScreenPoint(p);
        });
    }
    if (hit) out.push_back(&o);
    for (Transform* child : t.children())
        raycastNode(*child, blocks, p, out);
}

} // namespace platform
