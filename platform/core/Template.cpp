/*
 * Frees the stored tree only while engine and root still exist.
 */
#include "platform/core/Template.hpp"

#include "platform/core/Engine.hpp"

namespace platform {

Template::~Template() {
    if (Engine* e = Engine::currentOrNull(); e && e->resolve(root_->handle())) e->freeTree(*root_);
}

} // namespace platform
