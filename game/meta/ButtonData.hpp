#pragma once
// What a shop item button stands for: the accessory it shows, its price, and the item's index in
// the accessory lists (filled in by the shop when its scene starts). The price is written into the
// button's label when the scene starts.

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

namespace platform {
class Text;
}

class ButtonData : public platform::Component {
public:
    platform::Ref<platform::GameObject> correspondantItem;
    int itemPrice = 10;
    int buttonIndex = 0;
    platform::Ref<platform::Text> coinInfo;

    static void reflect(platform::TypeBuilder<ButtonData>& t);

    void start() override;
};
