#include "platform/services/ServicesModule.hpp"
namespace platform {
void installServices(Engine&, const ServicesOptions&) {}
} // namespace platform
