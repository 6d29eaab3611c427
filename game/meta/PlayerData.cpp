/*
 * Tracks which accessories are bought and which are equipped, as two lists of 0 and 1 whose
 * positions match the acessories list. The flags are loaded in awake and applied to the accessory
 * objects in start. In the shop the direction is reversed: set1InEquipedAcessories reads what is
 * currently shown and stores it, while Buy marks one item as bought and takes its price from the
 * total gold. Both lists depend on the order of acessories, so reordering it gives saved flags to
 * different items.
 */
#include "game/meta/PlayerData.hpp"

#include "game/flow/GameData.hpp"
#include "game/flow/SaveSystem.hpp"
#include "game/meta/ButtonData.hpp"
#include "game/meta/ShopManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Image.hpp"

#include <optional>
#include <string>

void PlayerData::reflect(platform::TypeBuilder<PlayerData>& t) {
    t.field("acessories", &PlayerData::acessories)
        .field("equipedAcessories", &PlayerData::equipedAcessories)
        .field("boughtAcessories", &PlayerData::boughtAcessories)
        .op("setActiveInEquipedAcessories", &PlayerData::setActiveInEquipedAcessories)
        .op("deactivateAllAcesories", &PlayerData::deactivateAllAcesories)
        .op("set1InEquipedAcessories", &PlayerData::set1InEquipedAcessories)
        .op("Buy", &PlayerData::Buy)
        .op("setEquipedToZero", &PlayerData::setEquipedToZero)
        .op("setBoughtToZero", &PlayerData::setBoughtToZero)
        .op("printEquipedAcesories", &PlayerData::printEquipedAcesories)
        .op("printBoughtAcesories", &PlayerData::printBoughtAcesories);
}

namespace {

// A save made for another accessory list (an older game, or one with items added since) keeps the
// flags of the items both lists have; the others start cleared. Anything but 1 reads as cleared, so
// only 0 and 1 are ever written back.
std::vector<int> fitted(const std::vector<int>& saved, int count, const char* file) {
    if (static_cast<int>(saved.size()) != count)
        platform::log::info(std::string(file) + " holds " + std::to_string(saved.size()) + " flags for " +
                            std::to_string(count) + " accessories; fitting it");
    // Saved flags 1, 0, 2 fitted to five accessories become 1, 0, 0, 0, 0, and surplus saved flags
    // are dropped.
    std::vector<int> out(static_cast<std::size_t>(count), 0);
    for (std::size_t i = 0; i < out.size() && i < saved.size(); ++i)
        out[i] = saved[i] == 1 ? 1 : 0;
    return out;
}

void printFlags(const std::vector<int>& flags) {
    for (int v : flags)
        platform::log::info(std::to_string(v));
}

} // namespace

void PlayerData::awake() {
    loadFlags();
}

void PlayerData::start() {
    setActiveInEquipedAcessories();
}

// The C key clears both flag lists and saves them. It changes neither the gold nor which accessory
// objects are visible at that moment.
void PlayerData::update() {
    const platform::Input* input = engine().subsystem<platform::Input>();
    if (!input || !input->keyDown(platform::Key::C)) return;
    setEquipedToZero();
    setBoughtToZero();
    SaveSystem::saveBougthAccesories(boughtAcessories);
    SaveSystem::saveOwnedAccesories(equipedAcessories);
    platform::log::info("saved");
}

// The flag lists are sized from acessories, so that list must be filled before awake runs.
void PlayerData::loadFlags() {
    if (std::optional<std::vector<int>> owned = SaveSystem::LoadOwnedAccesories())
        equipedAcessories = fitted(*owned, count(), SaveSystem::kOwnedAccessoriesFile);
    else
        setEquipedToZero();

    std::optional<std::vector<int>> bought = SaveSystem::LoadBoughtAccesories();
    // An empty save would be fitted to all zeros anyway, so it takes the same path as a missing
    // one.
    if (!bought || bought->empty()) {
        platform::log::info("initialized");
        setBoughtToZero();
    } else {
        boughtAcessories = fitted(*bought, count(), SaveSystem::kBoughtAccessoriesFile);
    }
}

// An index outside the list reads as cleared, so callers may pass a position from a longer
// accessory list or the not-found value of getItemIndex.
bool PlayerData::flagSet(const std::vector<int>& flags, int index) {
    return index >= 0 && index < static_cast<int>(flags.size()) &&
           flags[static_cast<std::size_t>(index)] == 1;
}

void PlayerData::setActiveInEquipedAcessories() {
    // Hiding everything first is what removes items whose flag is cleared, since the loop below
    // only switches objects on.
    deactivateAllAcesories();
    for (int i = 0; i < count(); ++i)
        if (flagSet(equipedAcessories, i))
            if (platform::GameObject* item = acessories[static_cast<std::size_t>(i)].get())
                item->setActive(true);
}

void PlayerData::deactivateAllAcesories() {
    for (const auto& item : acessories)
        if (platform::GameObject* o = item.get()) o->setActive(false);
}

// Returns count() when the object is not listed, so the result must be checked before it is used
// as a position. The search runs from the end, so an object listed at 1 and 3 gives 3.
int PlayerData::getItemIndex(const platform::GameObject* toCheckObject) const {
    // An empty entry of the list must not pass for an empty argument.
    if (!toCheckObject) return count();
    for (int i = count() - 1; i >= 0; --i)
        if (acessories[static_cast<std::size_t>(i)].get() == toCheckObject) return i;
    return count();
}

// The index is written even when the answer is false, and may then be count(), so use it only
// after a true result.
bool PlayerData::equipable(const platform::GameObject* toCheckObject, int& index) const {
    index = getItemIndex(toCheckObject);
    return index < count() && flagSet(boughtAcessories, index);
}

// Rebuilds the equipped flags from the objects now visible. An accessory that is shown but not
// bought, such as one being tried on, gets no flag. Clearing first makes items that were taken off
// lose theirs.
void PlayerData::set1InEquipedAcessories() {
    setEquipedToZero();
    for (const auto& item : acessories) {
        const platform::GameObject* o = item.get();
        int index = 0;
        // Visibility includes the parents: an accessory under an inactive parent counts as not
        // worn.
        if (o && equipable(o, index) && o->activeInHierarchy())
            equipedAcessories[static_cast<std::size_t>(index)] = 1;
    }
    SaveSystem::saveOwnedAccesories(equipedAcessories);
    SaveSystem::saveBougthAccesories(boughtAcessories);
}

// Buys the item currently tried on in the shop. Each check returns before anything is changed, so
// a refused purchase leaves flags, gold and saves as they were.
void PlayerData::Buy() {
    ShopManager* shop = ShopManager::instance.get();
    if (!shop) {
        platform::log::info("no shop to buy from");
        return;
    }
    ButtonData* info = shop->currentItemInfo.get();
    const int i = shop->currentItemIndex;
    if (i < 0 || !info) {
        platform::log::info("nothing tried on to buy");
        return;
    }
    // The position count() is also refused here, which is the value getItemIndex gives for an
    // unlisted object.
    if (i >= count()) {
        platform::log::info("item button " + info->gameObject().name() + " stands for no accessory");
        return;
    }
    if (flagSet(boughtAcessories, i)) {
        platform::log::info("already bought");
        return;
    }
    GameData* data = GameData::instance.get();
    if (!data) {
        platform::log::info("no game data to pay with");
        return;
    }
    const int price = info->itemPrice;
    // A negative price would pay the player, and could carry the total past the int range.
    if (price < 0) {
        platform::log::info("item button " + info->gameObject().name() + " has a negative price " +
                            std::to_string(price));
        return;
    }
    // A price equal to the total is accepted: 20 gold and a price of 20 leave 0. Together with the
    // check for negative prices this keeps the subtraction below from going under zero.
    if (data->totalGold < price) {
        platform::log::info("not enough gold");
        return;
    }
    // The flags may have been replaced by a caller since they were loaded.
    if (boughtAcessories.size() < acessories.size()) boughtAcessories.resize(acessories.size(), 0);
    boughtAcessories[static_cast<std::size_t>(i)] = 1;
    SaveSystem::saveBougthAccesories(boughtAcessories);
    data->totalGold -= price;
    SaveSystem::saveGold(data->totalGold);
    if (platform::Image* image = info->gameObject().getComponent<platform::Image>())
        image->color = ShopManager::kBoughtColor;
}

void PlayerData::setEquipedToZero() {
    // Assigning also resizes the list to match acessories, so this serves as the initial setup as
    // well as the reset. Nothing is saved here; callers do that themselves.
    equipedAcessories.assign(acessories.size(), 0);
}

void PlayerData::setBoughtToZero() {
    boughtAcessories.assign(acessories.size(), 0);
}

void PlayerData::printEquipedAcesories() {
    printFlags(equipedAcessories);
}

void PlayerData::printBoughtAcesories() {
    printFlags(boughtAcessories);
}
