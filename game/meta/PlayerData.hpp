#pragma once
// The courier's accessories (hats and glasses) and the two flag arrays parallel to them: which are
// bought and which are worn. It sits on the object named "Player"; every accessory object is
// already part of the character and is only shown or hidden.
//
// The arrays are loaded when the component is created and fitted to the accessory list: a save
// written for a longer or shorter list keeps the flags of the items that exist and starts the
// others at 0, so no index ever reaches past either array. Both are saved after every change.
// The key C clears both arrays (a test aid).

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

#include <vector>

class PlayerData : public platform::Component {
public:
    /// Every accessory object on the character, in item-index order.
    std::vector<platform::Ref<platform::GameObject>> acessories;
    /// 1 = the item is worn, 0 = not; one entry per accessory.
    std::vector<int> equipedAcessories;
    /// 1 = the item is bought, 0 = not; one entry per accessory.
    std::vector<int> boughtAcessories;

    static void reflect(platform::TypeBuilder<PlayerData>& t);

    void awake() override;
    void start() override;
    void update() override;

    void setActiveInEquipedAcessories();
    void deactivateAllAcesories();
    /// The index of the last entry of `acessories` that is `toCheckObject`; the accessory count
    /// when none is.
    int getItemIndex(const platform::GameObject* toCheckObject) const;
    /// `index` = getItemIndex(toCheckObject); true when that item exists and is bought.
    bool equipable(const platform::GameObject* toCheckObject, int& index) const;
    /// Makes what the character shows now the worn set, keeping only bought items, and saves.
    void set1InEquipedAcessories();
    /// Buys the item last tried on in the shop with the player's gold.
    void Buy();
    void setEquipedToZero();
    void setBoughtToZero();
    void printEquipedAcesories();
    void printBoughtAcesories();

    /// Whether item `index` has its flag set in `flags` (false for an index outside it).
    static bool flagSet(const std::vector<int>& flags, int index);

private:
    void loadFlags();
    int count() const { return static_cast<int>(acessories.size()); }
};
