#pragma once
// The small block model above a customer that shows the kind it wants, painted from the blocks'
// colour table on "_Color".

#include "game/build/blockData.hpp"
#include "platform/core/Component.hpp"

#include <vector>

class CustomerBlock : public platform::Component {
public:
    std::vector<platform::Ref<platform::MeshRenderer>> renderers;
    blockData::blockColor cargoColor = blockData::RED;

    static void reflect(platform::TypeBuilder<CustomerBlock>& t);

    void setColor();

    void awake() override;
    void start() override;
};
