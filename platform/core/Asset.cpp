/*
 * Loads assets by path, caches them and frees them in reverse order of loading. A load first looks
 * in the cache, then refuses cycles and overlong chains, picks a loader by type and runs it; only
 * a finished asset enters the cache. The data asset loader reads JSON and fills registered fields
 * through a context that can load further assets from the same store, so loads nest. Failures go
 * to an error list that the caller passes down through the nested loads, and come back as null.
 */
#include "platform/core/Asset.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneLoader.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

namespace {
// Data assets: {"type": "InputChannelSO", "fields": {...}}
class AssetFieldContext final : public LoadContext {
public:
    // Holds references to the store and the error list, so it must not outlive the loader call
    // that makes it.
    AssetFieldContext(AssetStore& s, std::string file, std::vector<LoadError>& e)
        : store(s), file(std::move(file)), errors(e) {}
    GameObject* resolveObject(std::string_view ref) override {
        error("a shared asset cannot refer to scene objects (" + std::string(ref) + ")");
        return nullptr;
    }
    Component* resolveComponent(std::string_view ref, const std::function<bool(Component*)>&,
                                std::string_view) override {
        error("a shared asset cannot refer to scene components (" + std::string(ref) + ")");
        return nullptr;
    }
    Asset* loadAsset(std::string_view path, std::type_index type) override {
        Asset* a = store.load(path, type, errors);
        return a;
    }
    // The cast gives null when the path is already cached as another kind of asset, because load
    // returns cached assets without checking their type.
    Template* loadTemplate(std::string_view path) override {
        return dynamic_cast<Template*>(store.load(path, typeid(Template), errors));
    }
    // Stamps the message with the field being read; the name is empty until the loop over the
    // fields sets it.
    void error(std::string message) override { errors.push_back({file, "", field, std::move(message)}); }
    AssetStore& store;
    std::string file;
    std::string field;
    std::vector<LoadError>& errors;
};
} // namespace

// Both loaders are registered before any load can run; load counts on the one for DataAsset being
// there, as it looks it up with at().
AssetStore::AssetStore(Engine& engine, std::string root) : engine_(engine), root_(std::move(root)) {
    registerLoader<Template>([](AssetStore& s, const std::string& path, std::vector<LoadError>& errors) {
        return std::unique_ptr<Asset>(SceneLoader::loadTemplate(s, path, errors));
    });
    registerLoader<DataAsset>(
        [](AssetStore& s, const std::string& path, std::vector<LoadError>& errors) -> std::unique_ptr<Asset> {
            Json doc;
            if (!s.readJson(path, doc, errors)) return nullptr;
            if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
                errors.push_back({path, "", "type", "a data asset needs a \"type\""});
                return nullptr;
            }
            const std::string typeName = doc["type"].get<std::string>();
            const TypeInfo* info = s.engine().registry().find(typeName);
            // The name must belong to a data asset that can be created: a registered component
            // type is refused here too.
            if (!info || info->kind != TypeKind::DataAsset || !info->createAsset) {
                errors.push_back({path, "", "type", "unknown data asset type \"" + typeName + "\""});
                return nullptr;
            }
            std::unique_ptr<DataAsset> asset = info->createAsset();
            AssetFieldContext ctx(s, path, errors);
            // The list may already hold errors from the caller or an outer load, so success means
            // that it did not grow. If it arrives with 2 entries and one bad field makes it 3, the
            // asset is dropped; the remaining fields are still read, so one load reports all their
            // errors.
            const std::size_t before = errors.size();
            if (doc.contains("fields")) {
                const Json& fields = doc["fields"];
                if (!fields.is_object()) {
                    ctx.error("\"fields\" must be an object");
                } else {
                    for (auto it = fields.begin(); it != fields.end(); ++it) {
                        ctx.field = it.key();
                        const FieldInfo* f = info->field(it.key());
                        if (!f) {
                            ctx.error("unknown field of " + typeName);
                            continue;
                        }
                        readField(*f, *asset, it.value(), ctx);
                    }
                }
            }
            if (errors.size() != before) return nullptr;
            return asset;
        });
}

AssetStore::~AssetStore() {
    // Clearing empties the load order, so after an earlier explicit clear() no onDisable runs a
    // second time here.
    clear();
}

std::string AssetStore::resolve(std::string_view path) const {
    std::filesystem::path p(path);
    if (path.empty() || p.is_absolute()) return {};
    // Compares whole path parts: "a..b" passes, while "x/../y" is refused although it would end up
    // inside the folder.
    for (const auto& part : p)
        if (part == "..") return {}; // asset paths never leave the assets folder
    return (std::filesystem::path(root_) / p).string();
}

bool AssetStore::readText(std::string_view path, std::string& out, std::vector<LoadError>& errors) const {
    const std::string file = resolve(path);
    if (file.empty()) {
        // An empty path still gets a name, so that the error says which file it is about.
        errors.push_back({path.empty() ? "\"\"" : std::string(path), "", "", "not a path under assets/"});
        return false;
    }
    // Binary mode keeps the bytes as they are, with no line ending translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back({std::string(path), "", "", "file not found (" + file + ")"});
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool AssetStore::readJson(std::string_view path, Json& out, std::vector<LoadError>& errors) const {
    std::string text;
    if (!readText(path, text, errors)) return false;
    try {
        // A parse that throws leaves the caller's document unchanged.
        out = Json::parse(text);
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers beyond the range of a double ("1e999"), which the parser
        // reports as out of range.
        errors.push_back({std::string(path), "", "", std::string("malformed JSON: ") + e.what()});
        return false;
    }
    return true;
}

Asset* AssetStore::findLoaded(std::string_view path) const {
    auto it = assets_.find(path);
    return it == assets_.end() ? nullptr : it->second.get();
}

// The asset must not be null. Its name becomes both the map key and its path, which clear() relies
// on to find the entry again.
Asset& AssetStore::add(std::string name, std::unique_ptr<Asset> asset) {
    asset->path_ = name;
    Asset& ref = *asset;
    order_.push_back(&ref);
    assets_[name] = std::move(asset);
    return ref;
}

Asset* AssetStore::load(std::string_view pathIn, std::type_index type, std::vector<LoadError>& errors) {
    const std::string path(pathIn);
    if (path.empty()) {
        errors.push_back({"\"\"", "", "", "an asset path is empty"});
        return nullptr;
    }
    // Whether a cached asset is of the wanted type is for the caller to check (AssetRef does).
    if (Asset* a = findLoaded(path)) return a;
    // If a loads b and b asks for a, the list holds a and b at that point, so the second request
    // for a fails instead of recursing without end.
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        errors.push_back({path, "", "", "asset refers to itself while loading"});
        return nullptr;
    }
    // With 32 loads already in progress the next nested one is refused, which bounds the
    // recursion.
    if (loading_.size() >= kMaxLoadChain) {
        errors.push_back({path, "", "",
                          "assets load one another more than " + std::to_string(kMaxLoadChain) +
                              " deep (templates within templates)"});
        return nullptr;
    }
    // The loader of the wanted type, or of a registered base (a data asset of a concrete type).
    const Loader* loader = nullptr;
    // An exact match wins. Failing that, every type other than Asset itself ends at the data asset
    // loader; plain Asset says nothing about the format, so without a loader of its own it is an
    // error.
    if (auto it = loaders_.find(type); it != loaders_.end()) loader = &it->second;
    if (!loader) {
        const TypeInfo* info = engine_.registry().find(type);
        if (info && info->kind == TypeKind::DataAsset) loader = &loaders_.at(typeid(DataAsset));
    }
    if (!loader && type != typeid(Asset)) {
        // Interfaces and abstract bases of data assets (movement constrainers) load as data assets.
        loader = &loaders_.at(typeid(DataAsset));
    }
    if (!loader) {
        errors.push_back({path, "", "", "no loader for this kind of asset"});
        return nullptr;
    }
    loading_.push_back(path);
    std::unique_ptr<Asset> asset = (*loader)(*this, path, errors);
    loading_.pop_back();
    if (!asset) return nullptr;
    // Assets loaded by this one's loader were added before it, so clear() disables and frees it
    // ahead of them.
    Asset& ref = add(path, std::move(asset));
    // Runs once the asset is cached and off the loading list, so a hook that loads this same path
    // gets this asset, not the self-reference error.
    if (auto* d = dynamic_cast<DataAsset*>(&ref)) d->onEnable();
    return &ref;
}

void AssetStore::clear() {
    // Runs as a separate pass before anything is freed, so an onDisable can still use other
    // assets.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (auto* d = dynamic_cast<DataAsset*>(*it)) d->onDisable();
    // Templates hold prototype objects: free them while the engine is still whole.
    while (!order_.empty()) {
        // Erased one by one because the map has no load order: clearing it directly would free the
        // assets in an arbitrary sequence.
        Asset* a = order_.back();
        order_.pop_back();
        assets_.erase(a->path());
    }
    assets_.clear();
}

} // namespace platform
