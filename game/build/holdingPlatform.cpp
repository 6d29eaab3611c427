/*
 * Logs the name of an object tagged "block" when contact with it begins, and ignores contacts
 * without a game object.
 */
#include "game/build/holdingPlatform.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

void holdingPlatform::reflect(platform::TypeBuilder<holdingPlatform>&) {}

void holdingPlatform::onCollisionEnter(const platform::Collision& collision) {
    if (collision.gameObject && collision.gameObject->compareTag("block"))
        platform::log::info(collision.gameObject->name());
}
