/*
 * Runs the shop screen: at start it resolves the item buttons to indices in the character's
 * accessory list and colours those already bought, and afterwards its named operations react to
 * presses. The index step has to come first, since the colouring looks up the bought flag by the
 * index stored on the button. Both try-on operations share one helper, which shows the item and
 * records it as the current one.
 */
#include "game/meta/ShopManager.hpp"

#include "game/flow/levelManager.hpp"
#include "game/meta/ButtonData.hpp"
#include "game/meta/PlayerData.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Image.hpp"

#include <string>

platform::Ref<ShopManager> ShopManager::instance;

void ShopManager::reflect(platform::TypeBuilder<ShopManager>& t) {
    t.field("hats", &ShopManager::hats)
        .field("glasses", &ShopManager::glasses)
        .field("panels", &ShopManager::panels)
        .field("buttons", &ShopManager::buttons)
        .field("panelButtons", &ShopManager::panelButtons)
        .field("defaultPanelButtonColor", &ShopManager::defaultPanelButtonColor)
        .field("highLightedPanelButonColor", &ShopManager::highLightedPanelButonColor)
        .field("currentItemIndex", &ShopManager::currentItemIndex)
        .field("playerData", &ShopManager::playerData)
        .op("setButtonIndex", &ShopManager::setButtonIndex)
        .op("setBoughtButtonGreen", &ShopManager::setBoughtButtonGreen)
        .op("activateHat", &ShopManager::activateHat)
        .op("deActivateAllHats", &ShopManager::deActivateAllHats)
        .op("activateGlasses", &ShopManager::activateGlasses)
        .op("deActivateAllglasses", &ShopManager::deActivateAllglasses)
        .op("activatePanel", &ShopManager::activatePanel)
        .op("deActivateAllpanels", &ShopManager::deActivateAllpanels)
        .op("highlightPanel", &ShopManager::highlightPanel)
        .op("deHighlightPanelButtons", &ShopManager::deHighlightPanelButtons)
        .op("loadCurrentScene", &ShopManager::loadCurrentScene);
}

namespace {

// Empty references are skipped, so a list with gaps is still hidden to its end.
void hideAll(const std::vector<platform::Ref<platform::GameObject>>& objects) {
    for (const auto& o : objects)
        if (platform::GameObject* g = o.get()) g->setActive(false);
}

void logUnlisted(const ButtonData& data) {
    platform::log::info("item button " + data.gameObject().name() +
                        " stands for no accessory of the character");
}

} // namespace

void ShopManager::awake() {
    platform::claimSceneSingleton(instance, this);
}

void ShopManager::start() {
    setButtonIndex();
    setBoughtButtonGreen();
}

void ShopManager::setButtonIndex() {
    const PlayerData* player = playerData.get();
    for (const auto& b : buttons) {
        const platform::GameObject* button = b.get();
        ButtonData* data = button ? button->getComponent<ButtonData>() : nullptr;
        if (!data) continue;
        if (!player) {
            // No character: no index addresses a flag.
            data->buttonIndex = -1;
            continue;
        }
        // An item that is not found yields the accessory count, one past the last valid index: 5
        // for a character with 5 accessories. That value is stored on the button all the same.
        data->buttonIndex = player->getItemIndex(data->correspondantItem.get());
        if (data->buttonIndex >= static_cast<int>(player->acessories.size())) logUnlisted(*data);
    }
}

void ShopManager::setBoughtButtonGreen() {
    const PlayerData* player = playerData.get();
    if (!player) return;
    for (const auto& b : buttons) {
        const platform::GameObject* button = b.get();
        const ButtonData* data = button ? button->getComponent<ButtonData>() : nullptr;
        // flagSet is false both for -1 and for the accessory count, so a button that was not
        // resolved keeps its colour.
        if (!data || !PlayerData::flagSet(player->boughtAcessories, data->buttonIndex)) continue;
        if (platform::Image* image = button->getComponent<platform::Image>()) image->color = kBoughtColor;
    }
}

// Every check comes before the first change: a press with no data, no character or an unlisted
// item leaves the shown accessories and the current item as they were. `group` is the list that
// gets hidden, so trying on a hat does not touch the glasses.
void ShopManager::tryOn(ButtonData* data, std::vector<platform::Ref<platform::GameObject>>& group) {
    if (!data) {
        platform::log::info("try-on without an item button");
        return;
    }
    const PlayerData* player = playerData.get();
    platform::GameObject* item = data->correspondantItem.get();
    // The index is looked up afresh, not taken from data->buttonIndex. Valid results run from 0 to
    // size - 1; a missing character gives -1 and an unlisted item gives size, and the test below
    // turns both away.
    const int index = player ? player->getItemIndex(item) : -1;
    if (!item || index < 0 || index >= static_cast<int>(player->acessories.size())) {
        logUnlisted(*data);
        return;
    }
    // Hiding comes before showing: if the item is itself in the group, the other order would hide
    // it again.
    hideAll(group);
    item->setActive(true);
    currentItemInfo = data;
    currentItemIndex = index;
}

void ShopManager::activateHat(platform::Ref<ButtonData> data) {
    tryOn(data.get(), hats);
}

// Only visibility changes here; currentItemInfo and currentItemIndex still name the item last
// tried on.
void ShopManager::deActivateAllHats() {
    hideAll(hats);
}

void ShopManager::activateGlasses(platform::Ref<ButtonData> data) {
    tryOn(data.get(), glasses);
}

void ShopManager::deActivateAllglasses() {
    hideAll(glasses);
}

void ShopManager::activatePanel(platform::Ref<platform::GameObject> panel) {
    // The panels are closed before the reference is looked at, so an empty one leaves none of them
    // open.
    deActivateAllpanels();
    if (platform::GameObject* p = panel.get()) p->setActive(true);
}

void ShopManager::deActivateAllpanels() {
    hideAll(panels);
}

void ShopManager::highlightPanel(platform::Ref<platform::Image> panelButon) {
    deHighlightPanelButtons();
    if (platform::Image* image = panelButon.get()) image->color = highLightedPanelButonColor;
}

void ShopManager::deHighlightPanelButtons() {
    for (const auto& b : panelButtons)
        if (platform::Image* image = b.get()) image->color = defaultPanelButtonColor;
}

void ShopManager::loadCurrentScene() {
    // The shop holds no level controller; the level flow's scene change needs none.
    levelManager::loadSavedLevel(engine());
}
