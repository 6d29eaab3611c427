/*
 * Keeps an object's place in the tree and builds its path, leaving activation and component
 * attachment to the engine. An object sits either in its parent's children or in the root list of
 * its region, so a move runs detachFromParent first, and attachedToParent once the new parent_ is
 * set.
 */
#include "platform/core/GameObject.hpp"

#include "platform/core/Engine.hpp"

#include <algorithm>

namespace platform {

GameObject::GameObject(Engine& engine, std::string name, Region region)
    : engine_(&engine), name_(std::move(name)), region_(region), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    engine_->setObjectActive(*this, active);
}

std::string GameObject::path() const {
    std::string p;
    writePath(p);
    return p;
}

void GameObject::writePath(std::string& out) const {
    // Counts one slash per ancestor: Bc under A needs 2 + 1 + 1 = 4 characters, with Bc written at
    // 2, the slash at 1 and A at 0.
    std::size_t length = name_.size();
    for (const GameObject* o = parent(); o; o = o->parent())
        length += o->name_.size() + 1;
    out.resize(length);
    // Written from the leaf backwards, so each name lands in its place in one pass.
    std::size_t end = length;
    for (const GameObject* o = this; o; o = o->parent()) {
        end -= o->name_.size();
        o->name_.copy(out.data() + end, o->name_.size());
        if (end > 0) out[--end] = '/';
    }
}

void GameObject::detachFromParent() {
    if (Transform* p = transform_.parent_) {
        auto& s = p->children_;
        s.erase(std::remove(s.begin(), s.end(), &transform_), s.end());
        transform_.parent_ = nullptr;
    } else {
        // Relies on region_ being unchanged since the object was listed, as it picks the list to
        // search.
        auto& roots = engine_->roots_[static_cast<int>(region_)];
        roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
    }
}

void GameObject::attachedToParent() {
    if (Transform* p = transform_.parent_) {
        const Region r = p->gameObject().region_;
        if (r != region_) {
            // Descendants change region too, so one later moved to the root joins the matching
            // list.
            std::vector<GameObject*> stack{this};
            while (!stack.empty()) {
                GameObject* x = stack.back();
                stack.pop_back();
                x->region_ = r;
                for (Transform* t : x->transform_.children())
                    stack.push_back(&t->gameObject());
            }
        }
        // An unborn tree gets its links and region only, with no activity change or notification.
        if (born_) engine_->refreshActivity(*this, p->gameObject().activeInHierarchy_);
    } else {
        engine_->roots_[static_cast<int>(region_)].push_back(this);
        if (born_) engine_->refreshActivity(*this, true);
    }
    if (born_) engine_->notifyReparented(*this);
}

int GameObject::rootIndex() const {
    const auto& roots = engine_->roots_[static_cast<int>(region_)];
    // For an object that is not a root, this gives the number of roots.
    return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

Component& GameObject::attach(std::unique_ptr<Component> c, const TypeInfo& type, std::uint32_t hooks) {
    return engine_->addComponentTo(*this, std::move(c), type, hooks);
}

} // namespace platform
