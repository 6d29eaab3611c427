/*
 * Settles at start which block kind a customer orders, creates its marker and adds the customer to
 * the generator's list. The kind doubles as the index into customerBlocksPrefabs, so that list
 * must follow the order of the BlockType values.
 */
#include "game/run/Customer.hpp"

#include "game/run/levelGenerator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Template.hpp"

void Customer::reflect(platform::TypeBuilder<Customer>& t) {
    t.field("dialogueBox", &Customer::dialogueBox).field("cargoTypeInt", &Customer::cargoTypeInt);
}

void Customer::start() {
    const int kind =
        cargoTypeInt == -1 ? engine().random().range(0, blockData::kBlockTypeCount) : cargoTypeInt;
    cargoType = static_cast<blockData::BlockType>(kind);
    levelGenerator* generator = levelGenerator::instance.get();
    if (generator && kind >= 0 && kind < static_cast<int>(generator->customerBlocksPrefabs.size()))
        if (const platform::Template* marker =
                generator->customerBlocksPrefabs[static_cast<std::size_t>(kind)].get()) {
            platform::GameObject* box = dialogueBox.get();
            customersBlock = &engine().instantiate(*marker, box ? &box->transform() : nullptr);
        }
    // Registration does not depend on the marker: a customer whose kind has no prefab is still
    // added.
    if (generator) generator->inGameCustomer.emplace_back(&gameObject());
}
