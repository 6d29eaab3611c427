#pragma once
// A customer along the street: picks the block kind it wants when the scene starts, shows the
// matching order marker in its speech bubble and registers with the level generator.

#include "game/build/blockData.hpp"
#include "platform/core/Component.hpp"

class Customer : public platform::Component {
public:
    platform::Ref<platform::GameObject> dialogueBox;
    /// -1: choose at random.
    int cargoTypeInt = -1;
    blockData::BlockType cargoType = blockData::BlockType::LONGBLOCK;
    platform::Ref<platform::GameObject> customersBlock;

    static void reflect(platform::TypeBuilder<Customer>& t);

    void start() override;
};
