#pragma once
// Installs the private data folder and the analytics client.
#include <string>
namespace platform {
class Engine;
struct ServicesOptions {
    std::string appName = "stackrun";
    std::string dataDir; ///< empty: $STACKRUN_DATA_DIR, else the per-user preferences folder
};
void installServices(Engine& engine, const ServicesOptions& options = {});
} // namespace platform
