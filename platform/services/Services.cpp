/*
 * Builds the services in member order: the folder is opened first, because the default analytics
 * sink is constructed from it.
 */
#include "platform/services/Services.hpp"

#include "platform/services/AnalyticsFileSink.hpp"

namespace platform {

Services::Services(std::filesystem::path dataFolder)
    : folder_(std::move(dataFolder)), analytics_(std::make_unique<AnalyticsFileSink>(folder_)) {}

Services::~Services() = default;

} // namespace platform
