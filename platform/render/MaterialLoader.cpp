/*
 * Turns a material's JSON into a Material, or into null plus a list of errors. loadMaterialAsset
 * reads the document through the store and hands it to readMaterial, which walks the keys and
 * applies each good value to a fresh material at once. A bad value adds an error and the walk goes
 * on, so one load can report several mistakes. The material is returned only if the caller's error
 * list did not grow meanwhile.
 */
#include "platform/render/MaterialLoader.hpp"

#include "platform/core/Asset.hpp"

#include <filesystem>

namespace platform {

namespace {
// Colours are read by the same codec as colour fields of components.
class ColorContext final : public LoadContext {
public:
    // The list is held by reference, so errors raised by the colour codec land in the caller's
    // list, where readMaterial counts them.
    ColorContext(std::vector<LoadError>& e, std::string file) : errors(e), file(std::move(file)) {}
    GameObject* resolveObject(std::string_view) override { return nullptr; }
    Component* resolveComponent(std::string_view, const std::function<bool(Component*)>&,
                                std::string_view) override {
        return nullptr;
    }
    Asset* loadAsset(std::string_view, std::type_index) override { return nullptr; }
    Template* loadTemplate(std::string_view) override { return nullptr; }
    void error(std::string message) override { errors.push_back({file, "", field, std::move(message)}); }
    std::vector<LoadError>& errors;
    std::string file;
    std::string field;
};
} // namespace

std::unique_ptr<Material> readMaterial(const AssetStore& store, const Json& doc, const std::string& path,
                                       std::vector<LoadError>& errors) {
    // The caller's list may already hold errors from earlier work, so success is judged by growth
    // and not by emptiness.
    const std::size_t before = errors.size();
    auto fail = [&](const std::string& key, std::string message) {
        errors.push_back({path, "", key, std::move(message)});
    };
    if (!doc.is_object()) {
        fail("", "a material file holds an object");
        return nullptr;
    }
    auto m = std::make_unique<Material>();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "shader") {
            // A value that is not a string becomes "" and ends in the unknown shader branch,
            // instead of get throwing.
            const std::string s = v.is_string() ? v.get<std::string>() : "";
            if (s == "lit")
                m->setShader(Material::Shader::Lit);
            else if (s == "unlit")
                m->setShader(Material::Shader::Unlit);
            else
                fail(key, "unknown shader (use \"lit\" or \"unlit\")");
        } else if (key == "colors") {
            if (!v.is_object()) {
                fail(key, "expected an object of colour properties");
                continue;
            }
            ColorContext ctx(errors, path);
            for (auto c = v.begin(); c != v.end(); ++c) {
                // Set before each read so that an error names the property at fault, such as
                // "colors._BaseColor".
                ctx.field = "colors." + c.key();
                Color col = Color::white();
                // The codec reports through ctx.error, so an unchanged count is the sign that the
                // colour was read and may be stored.
                const std::size_t n = errors.size();
                FieldTraits<Color>::read(c.value(), col, ctx);
                if (errors.size() == n) m->setColor(c.key(), col);
            }
        } else if (key == "keywords") {
            if (!v.is_array()) {
                fail(key, "expected a list of keyword names");
                continue;
            }
            for (const Json& k : v) {
                if (k.is_string())
                    m->enableKeyword(k.get<std::string>());
                else
                    fail(key, "keywords are names");
            }
        } else if (key == "texture") {
            if (!v.is_string()) {
                fail(key, "expected a PNG path under assets/");
                continue;
            }
            const std::string file = store.resolve(v.get<std::string>());
            // Passing ec makes is_regular_file return false on such an error instead of throwing.
            std::error_code ec; // a name too long for the file system names no file
            if (file.empty() || !std::filesystem::is_regular_file(file, ec))
                fail(key, "texture \"" + v.get<std::string>() + "\" not found under assets/");
            else
                m->setTexture(v.get<std::string>());
        } else {
            fail(key, "unknown key of a material (shader, colors, keywords, texture)");
        }
    }
    if (errors.size() != before) return nullptr;
    return m;
}

std::unique_ptr<Asset> loadMaterialAsset(AssetStore& store, const std::string& path,
                                         std::vector<LoadError>& errors) {
    Json doc;
    if (!store.readJson(path, doc, errors)) return nullptr;
    return readMaterial(store, doc, path, errors);
}

} // namespace platform
