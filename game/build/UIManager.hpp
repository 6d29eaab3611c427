#pragma once
// The build stage's interface controller: the block bar (drag an icon from a slot, drop it over
// the scene to spawn the slot's block on the platform), the stage's controls and panels, shown and
// hidden as the run starts and the level ends. A scene singleton.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Template.hpp"

#include <vector>

namespace platform {
class Camera;
}

class UIManager : public platform::Component {
public:
    /// Its position gives the drop depth; it converts the release point into the world.
    platform::Ref<platform::Camera> mainCamera;
    /// Its x is the drop plane; parent of dropped blocks and the depth reference.
    platform::Ref<platform::GameObject> platform;
    platform::Ref<platform::GameObject> UIBlocksBackground;
    platform::Ref<platform::GameObject> block_limit;
    /// The bar's remaining slots; each holds one UIBlockButton among its descendants.
    std::vector<platform::Ref<platform::GameObject>> UIBlocks;
    platform::Ref<platform::GameObject> startButton;
    platform::Ref<platform::GameObject> restartButton;
    platform::Ref<platform::GameObject> newBlockButton;
    platform::Ref<platform::GameObject> shopButton;
    platform::Ref<platform::GameObject> endLevelPanel;
    platform::Ref<platform::GameObject> UIBlockBar;
    platform::Ref<platform::GameObject> coinStatus;
    /// The icon being dragged; empty when no drag is in progress. Not scene data.
    platform::Ref<platform::GameObject> choosenBlockObject;

    static platform::Ref<UIManager> instance;

    static void reflect(platform::TypeBuilder<UIManager>& t);

    void moveChoosenBlockInUI();
    /// True when a block was spawned this frame; `instantiatedObject` gets the copy or null.
    bool instantiateUIBlock(const platform::Template& objectToInstantiate,
                            platform::GameObject*& instantiatedObject);
    bool checkInstantiatingBlockPossible_v2();
    bool checkInstantiatingBlockPossible();
    void checkGameStarts();
    void openRunnerUI();
    void openEndLevelPanel();
    /// True while a requested or dropped block is still falling under the player's control.
    bool blockUnderControl() const;
    bool isMouseOverUI() const;
    bool isMouseOverSpecificUI() const;
    void initializeButtonPressed();

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    /// The screen point the drag follows this frame; false when nothing drives it.
    bool pointerPosition(platform::Vec2& out) const;
    float dropDepth() const;
    /// Holds the start control back while a block falls, and shows it again once it has landed.
    void holdStartWhileABlockFalls();
    mutable std::vector<platform::GameObject*> hits_;
    /// Blocks dropped from the bar that may still be falling.
    std::vector<platform::Ref<platform::GameObject>> droppedBlocks_;
    bool startHeldBack_ = false;
};
