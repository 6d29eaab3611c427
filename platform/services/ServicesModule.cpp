/*
 * Adds the Services subsystem to an engine on the first call; later calls return that same one,
 * and their options can at most cause a warning.
 */
#include "platform/services/ServicesModule.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/Services.hpp"

namespace platform {

Services& installServices(Engine& engine, const ServicesOptions& options) {
    if (Services* existing = engine.subsystem<Services>()) {
        std::string wanted = options.dataDir;
        // path() carries no trailing separator, so "/saves//" is cut to "/saves" before the
        // comparison; a lone "/" stays.
        while (wanted.size() > 1 && wanted.back() == '/')
            wanted.pop_back();
        if (!wanted.empty() && wanted != existing->dataFolder().path())
            log::warning("services already installed with data folder " + existing->dataFolder().path() +
                         "; ignoring " + wanted);
        return *existing;
    }
    Services& services = engine.addSubsystem<Services>(DataFolder::locate(options.dataDir, options.appName));
    if (services.dataFolder().available()) log::info("data folder: " + services.dataFolder().path());
    return services;
}

} // namespace platform
