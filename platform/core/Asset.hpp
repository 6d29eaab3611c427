#pragma once
// Shared assets: loaded once per engine by path under assets/, kept for the engine's life, and
// shared by every component that refers to them. Data assets are registered types whose fields
// come from a JSON file ({"type": "Name", "fields": {...}}).

#include "platform/core/LoadError.hpp"
#include "platform/core/Reflection.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class Engine;

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& path() const { return path_; }

private:
    friend class AssetStore;
    std::string path_;
};

/// A shared data asset of a registered type. onEnable runs once it is loaded, onDisable when the
/// engine unloads it.
class DataAsset : public Asset, public Reflected {
public:
    virtual void onEnable() {}
    virtual void onDisable() {}
};

class AssetStore {
public:
    using Loader = std::function<std::unique_ptr<Asset>(AssetStore&, const std::string& path,
                                                        std::vector<LoadError>& errors)>;

    /// How deep assets may load one another (a template instancing a template...).
    static constexpr std::size_t kMaxLoadChain = 32;

    AssetStore(Engine& engine, std::string root);
    ~AssetStore();
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& root() const { return root_; }
    void setRoot(std::string root) { root_ = std::move(root); }

    /// Registers how assets of type T (or derived from it) are made from a path.
    template <class T>
    void registerLoader(Loader loader) {
        loaders_[typeid(T)] = std::move(loader);
    }

    /// The asset at `path`, loading it on first use; null when it cannot be had (errors say why).
    [[nodiscard]] Asset* load(std::string_view path, std::type_index type, std::vector<LoadError>& errors);
    template <class T>
    T* load(std::string_view path) {
        std::vector<LoadError> errors;
        return dynamic_cast<T*>(load(path, typeid(T), errors));
    }
    /// Adds an asset made in code under a name (primitive meshes, default materials).
    Asset& add(std::string name, std::unique_ptr<Asset> asset);
    Asset* findLoaded(std::string_view path) const;

    /// The file system path of an asset path; empty when the path would leave the assets folder.
    std::string resolve(std::string_view path) const;
    /// Reads a whole file under assets/; false (and an error) when it cannot.
    [[nodiscard]] bool readText(std::string_view path, std::string& out,
                                std::vector<LoadError>& errors) const;
    [[nodiscard]] bool readJson(std::string_view path, Json& out, std::vector<LoadError>& errors) const;

    /// Unloads every asset (data assets get onDisable), last loaded first.
    void clear();

private:
    Engine& engine_;
    std::string root_;
    std::unordered_map<std::type_index, Loader> loaders_;
    // Looked up by a view of the path, so that finding an asset builds no string.
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };
    std::unordered_map<std::string, std::unique_ptr<Asset>, PathHash, std::equal_to<>> assets_;
    std::vector<Asset*> order_;
    std::vector<std::string> loading_;
};

} // namespace platform
