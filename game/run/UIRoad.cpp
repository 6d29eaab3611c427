/*
 * Exposes the two end references under their field names.
 */
#include "game/run/UIRoad.hpp"

void UIRoad::reflect(platform::TypeBuilder<UIRoad>& t) {
    t.field("startPos", &UIRoad::startPos).field("endPos", &UIRoad::endPos);
}
