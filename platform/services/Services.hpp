#pragma once
// The engine's services: the private data folder and the analytics client. Installed by
// installServices (ServicesModule.hpp); reached through the engine, never through a global:
//   engine.subsystem<platform::Services>()->dataFolder()
//   engine.subsystem<platform::Services>()->analytics().progressionEvent(...)

#include "platform/core/Subsystem.hpp"
#include "platform/services/AnalyticsClient.hpp"
#include "platform/services/DataFolder.hpp"

#include <filesystem>
#include <memory>
#include <utility>

namespace platform {

class Services : public Subsystem {
public:
    /// Opens the data folder at `dataFolder`; analytics go to its JSON-lines sink until replaced.
    explicit Services(std::filesystem::path dataFolder);
    ~Services() override;

    DataFolder& dataFolder() { return folder_; }
    AnalyticsClient& analytics() { return *analytics_; }

    /// Replaces the analytics client (a real service, or a recorder in tests).
    template <class T, class... A>
    T& setAnalytics(A&&... args) {
        auto client = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *client;
        analytics_ = std::move(client);
        return ref;
    }

private:
    DataFolder folder_;
    std::unique_ptr<AnalyticsClient> analytics_;
};

} // namespace platform
