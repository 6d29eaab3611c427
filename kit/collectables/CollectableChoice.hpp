#pragma once
// Mutually exclusive collectables (the two gates of a fork): the first one collected wins and hides
// at once; every other one of the group stops reacting but stays visible.

#include "platform/core/Component.hpp"

#include <vector>

namespace Vantor {

class Collectable;

class CollectableChoice : public platform::Component {
public:
    std::vector<platform::Ref<Collectable>> _collectables;

    static void reflect(platform::TypeBuilder<CollectableChoice>& t);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    std::vector<platform::Connection> _collected; // while enabled
    void Collectable_Collected(Collectable* obj);
};

} // namespace Vantor
