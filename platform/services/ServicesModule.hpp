#pragma once
// Installs the private data folder and the analytics client (the Services subsystem).
#include <string>
namespace platform {
class Engine;
class Services;
struct ServicesOptions {
    std::string appName = "stackrun";
    std::string dataDir; ///< empty: $STACKRUN_DATA_DIR, else the per-user preferences folder
};
/// Adds the Services subsystem (once: a second call returns the one already installed).
Services& installServices(Engine& engine, const ServicesOptions& options = {});
} // namespace platform
