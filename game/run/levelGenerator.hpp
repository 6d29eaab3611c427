#pragma once
// The level's customer registry: the order-marker templates customers show, the per-kind count of
// what customers want (the block supply weights its draw by it), and the road bar, one icon per
// customer placed along the bar by where the customer stands between the courier and the finish.

#include "game/build/blockData.hpp"
#include "platform/core/Component.hpp"

#include <vector>

namespace platform {
class RectTransform;
}

class levelGenerator : public platform::Component {
public:
    /// Indexed by BlockType value.
    std::vector<platform::TemplateRef> customerBlocksPrefabs;
    /// Each carries a UIBlock naming its kind.
    std::vector<platform::TemplateRef> UIBlocks;
    platform::Ref<platform::RectTransform> UIStartPos;
    platform::Ref<platform::RectTransform> UIEndPos;
    platform::Ref<platform::GameObject> UIRoad;
    std::vector<platform::Ref<platform::GameObject>> inGameCustomer;
    BlockKindMap<platform::TemplateRef> blockPrefabAssociation;
    /// Kinds nobody wants are absent.
    BlockKindMap<int> blockInLevelCounter;
    static platform::Ref<levelGenerator> instance;
    int goalPointNumber = 0;

    static void reflect(platform::TypeBuilder<levelGenerator>& t);

    void awake() override;
    void start() override;

    void countInGameBlocks();
    platform::Routine createUIRoad();

    /// Places on the bar, given each icon's place by its customer's distance: icons closer than
    /// `gap` are pushed further along, in their order on the road, so that no two overlap.
    static std::vector<float> spreadIcons(std::vector<float> along, float gap);
};
