#pragma once
// The user interface's frame work: keeps every canvas laid out, answers which elements lie under
// a point, and fills the screen-space draw list that the renderer draws over the 3D scene. Draw
// order: canvases by sort order; inside one, parents before children and siblings in order.

#include "platform/core/Subsystem.hpp"
#include "platform/render/DrawList2D.hpp"
#include "platform/ui/UiNodeScan.hpp"

#include <vector>

namespace platform {

class Canvas;
class Engine;
class GameObject;
class Transform;

class UiSystem : public Subsystem, public OverlaySource {
public:
    explicit UiSystem(Engine& engine);

    /// Lays every canvas out now (screen size, rect fields, direct writes).
    void layout();
    /// Every element under a screen point that takes pointer hits, topmost first, into `out`.
    void raycast(Vec2 screenPos, std::vector<GameObject*>& out);
    /// Root canvases in draw order.
    const std::vector<Canvas*>& canvases();

    /// What each object's UI components are (shared by every layout pass).
    UiNodeScan& nodeScan() { return scan_; }

    const DrawList2D& overlay() const override { return drawList_; }

    void readInput(Engine& engine) override;
    void draw(Engine& engine) override;
    void objectReparented(GameObject& o) override;

    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);

private:
    struct Inherited {
        float alpha = 1; // of the groups above
        bool interactable = true;
    };
    /// The rectangle an element's children are placed in (canvas units, the element's space).
    struct Space {
        Vec2 min{0};
        Vec2 size{0};
    };
    /// Draws a node and its subtree; given the parent's `space`, places each element just before
    /// drawing it, as laying the whole canvas out first would.
    void drawNode(Transform& t, Inherited in, const Space* space);
    void raycastNode(Transform& t, bool blocks, Vec2 p, std::vector<GameObject*>& out);

    Engine& engine_;
    std::vector<Canvas*> canvases_; // in the order they were enabled
    std::vector<Canvas*> ordered_;
    DrawList2D drawList_;
    UiNodeScan scan_;
};

} // namespace platform
