#pragma once
// The shop screen: tab panels for the item groups, one button per item with its price, try-on of
// one hat and one pair of glasses at a time on the character, and green buttons for bought items.
// Buying and wearing are operations of the character's PlayerData, which read the try-on here.
//
// An item button whose item is not one of the character's accessories stands for no flag: pressing
// it changes nothing and logs a line naming the button.

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

#include <vector>

namespace platform {
class Image;
}
class ButtonData;
class PlayerData;

class ShopManager : public platform::Component {
public:
    /// Colour of a bought item's button.
    static constexpr platform::Color kBoughtColor{0, 1, 0, 1};

    std::vector<platform::Ref<platform::GameObject>> hats;
    std::vector<platform::Ref<platform::GameObject>> glasses;
    std::vector<platform::Ref<platform::GameObject>> panels;
    /// The item buttons; each has a ButtonData and an Image.
    std::vector<platform::Ref<platform::GameObject>> buttons;
    std::vector<platform::Ref<platform::Image>> panelButtons;
    platform::Color defaultPanelButtonColor = platform::Color::white();
    platform::Color highLightedPanelButonColor = platform::Color::white();
    /// Item index of the item last tried on; -1 before any try-on.
    int currentItemIndex = -1;
    /// The button of the item last tried on (runtime only, not part of the scene).
    platform::Ref<ButtonData> currentItemInfo;
    platform::Ref<PlayerData> playerData;

    /// The scene's shop: the first one created takes the slot; later ones leave it alone.
    static platform::Ref<ShopManager> instance;

    static void reflect(platform::TypeBuilder<ShopManager>& t);

    void awake() override;
    void start() override;

    void setButtonIndex();
    void setBoughtButtonGreen();
    void activateHat(platform::Ref<ButtonData> data);
    void deActivateAllHats();
    void activateGlasses(platform::Ref<ButtonData> data);
    void deActivateAllglasses();
    void activatePanel(platform::Ref<platform::GameObject> panel);
    void deActivateAllpanels();
    void highlightPanel(platform::Ref<platform::Image> panelButon);
    void deHighlightPanelButtons();
    /// The shop's way back: the level the player left for the shop (the saved level).
    void loadCurrentScene();

private:
    void tryOn(ButtonData* data, std::vector<platform::Ref<platform::GameObject>>& group);
};
