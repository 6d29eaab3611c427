/*
 * Exposes a shop button's fields to scenes and, at start, writes itemPrice in digits into the
 * coinInfo label if one is set.
 */
#include "game/meta/ButtonData.hpp"

#include "platform/ui/Text.hpp"

#include <string>

void ButtonData::reflect(platform::TypeBuilder<ButtonData>& t) {
    t.field("correspondantItem", &ButtonData::correspondantItem)
        .field("itemPrice", &ButtonData::itemPrice)
        .field("buttonIndex", &ButtonData::buttonIndex)
        .field("coinInfo", &ButtonData::coinInfo);
}

void ButtonData::start() {
    if (platform::Text* label = coinInfo.get()) label->text = std::to_string(itemPrice);
}
