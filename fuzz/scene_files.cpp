// Structure-aware fuzzing of the scene loader on the real assets. An input names one asset file and
// one node in it, and gives the text that replaces that node:
//
//   kit/scenes/track1_gates.json          <- the asset (path under assets/)
//   /objects/3/components/0/fields/_speed <- the node (a JSON pointer; "" is the whole document)
//   1e999                                 <- the replacement, spliced in as raw text
//
// The rest of the file stays as it is, so each run exercises deep loader paths instead of dying in
// the JSON parser. A scene that uses the asset (directly or through templates) is then checked as
// `--check --scene` does, and when the check finds nothing it is loaded and played for a few frames
// as `--scene` does. Besides not crashing, not leaking and staying in memory, the target requires:
// every error names its file and says what is wrong, and a scene the check passes loads.
// An unknown asset or node is mapped onto a real one, so every input tests something.

#include "fuzz/FuzzAssets.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/SceneManager.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int kFramesPlayed = 4;
constexpr const char* kBuildList = "kit/build.json";

struct AssetFile {
    std::string path; ///< under assets/
    std::string text; ///< as shipped
    Json doc;
    std::vector<std::string> nodes; ///< JSON pointers of every value, document order
    std::string scene;              ///< the scene checked when this file changes
};

std::string escapePointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

void collectNodes(const Json& j, const std::string& at, std::vector<std::string>& out) {
    out.push_back(at);
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            collectNodes(it.value(), at + "/" + escapePointerToken(it.key()), out);
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            collectNodes(j[i], at + "/" + std::to_string(i), out);
    }
}

void collectStrings(const Json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        out.insert(j.get<std::string>());
    } else if (j.is_structured()) {
        for (const Json& x : j)
            collectStrings(x, out);
    }
}

struct Catalogue {
    std::vector<AssetFile> files;
    std::map<std::string, std::size_t> byPath;

    Catalogue() {
        const fs::path root = fuzzing::assetsCopy();
        std::vector<std::string> paths;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".json")
                paths.push_back(fs::relative(e.path(), root).generic_string());
        std::sort(paths.begin(), paths.end());

        std::vector<AssetFile> all;
        for (const std::string& p : paths) {
            AssetFile f;
            f.path = p;
            std::ifstream in(root / p, std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            f.text = ss.str();
            f.doc = Json::parse(f.text);
            collectNodes(f.doc, "", f.nodes);
            all.push_back(std::move(f));
        }

        // Which files each file names, to find a scene that reaches every other file.
        std::map<std::string, std::set<std::string>> refs;
        std::set<std::string> known(paths.begin(), paths.end());
        for (const AssetFile& f : all) {
            std::set<std::string> strings;
            collectStrings(f.doc, strings);
            for (const std::string& s : strings)
                if (known.count(s)) refs[f.path].insert(s);
        }
        std::vector<const AssetFile*> scenes;
        for (const AssetFile& f : all)
            if (f.doc.is_object() && f.doc.contains("objects")) scenes.push_back(&f);
        // Smallest scenes first: they play fastest.
        std::sort(scenes.begin(), scenes.end(),
                  [](const AssetFile* a, const AssetFile* b) { return a->text.size() < b->text.size(); });
        for (AssetFile& f : all) {
            if (f.path == kBuildList) {
                f.scene = kBuildList;
            } else {
                for (const AssetFile* s : scenes) {
                    std::set<std::string> seen{s->path};
                    std::vector<std::string> todo{s->path};
                    while (!todo.empty()) {
                        const std::string p = todo.back();
                        todo.pop_back();
                        for (const std::string& r : refs[p])
                            if (seen.insert(r).second) todo.push_back(r);
                    }
                    if (seen.count(f.path)) {
                        f.scene = s->path;
                        break;
                    }
                }
            }
            if (f.scene.empty()) continue; // used only from code: no scene reaches it
            byPath[f.path] = files.size();
            files.push_back(std::move(f));
        }
        if (files.empty()) __builtin_trap();
    }
};

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

std::size_t hashOf(const std::string& s) {
    return std::hash<std::string>{}(s);
}

struct Case {
    std::string asset;
    std::string node;
    std::string replacement;
};

Case split(const std::uint8_t* data, std::size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    Case c;
    const auto a = in.find('\n');
    if (a == std::string::npos) {
        c.replacement = in;
        return c;
    }
    c.asset = in.substr(0, a);
    const auto b = in.find('\n', a + 1);
    if (b == std::string::npos) {
        c.node = in.substr(a + 1);
        return c;
    }
    c.node = in.substr(a + 1, b - a - 1);
    c.replacement = in.substr(b + 1);
    return c;
}

std::string join(const Case& c) {
    return c.asset + "\n" + c.node + "\n" + c.replacement;
}

const AssetFile& pickAsset(const std::string& path) {
    Catalogue& cat = catalogue();
    if (auto it = cat.byPath.find(path); it != cat.byPath.end()) return cat.files[it->second];
    return cat.files[hashOf(path) % cat.files.size()];
}

const std::string& pickNode(const AssetFile& f, const std::string& node) {
    if (std::find(f.nodes.begin(), f.nodes.end(), node) != f.nodes.end()) return node;
    return f.nodes[hashOf(node) % f.nodes.size()];
}

/// The asset's text with the node at `pointer` replaced by `replacement`, verbatim.
std::string splice(const AssetFile& f, const std::string& pointer, const std::string& replacement) {
    if (pointer.empty()) return replacement;
    static const std::string kMark = "\x01splice\x01";
    Json doc = f.doc;
    doc[Json::json_pointer(pointer)] = kMark;
    std::string text = doc.dump(1);
    const std::string quoted = Json(kMark).dump();
    const auto at = text.find(quoted);
    if (at == std::string::npos) __builtin_trap();
    text.replace(at, quoted.size(), replacement);
    return text;
}

void requireNamedErrors(const std::vector<platform::LoadError>& errors) {
    for (const platform::LoadError& e : errors)
        if (e.file.empty() || e.message.empty()) __builtin_trap();
}

void checkAndPlay(const std::string& scene) {
    platform::LogCapture quiet;
    auto engine = fuzzing::makeEngine();
    if (scene == kBuildList) {
        requireNamedErrors(platform::SceneLoader::checkBuildList(*engine, scene));
        return;
    }
    const std::vector<platform::LoadError> errors = platform::SceneLoader::checkScene(*engine, scene);
    requireNamedErrors(errors);
    if (!errors.empty()) return;
    // The same engine plays it (its templates are loaded already, which keeps runs fast): a scene
    // the check passes must load, for the check is what CI trusts.
    engine->scenes().loadBuildList(kBuildList);
    if (!engine->scenes().loadPathNow(scene)) __builtin_trap();
    platform::HeadlessRunner runner(*engine);
    for (int i = 0; i < kFramesPlayed && !engine->quitRequested(); ++i)
        runner.step(1);
}

// Replacements that reach the loader's edges faster than byte flips do.
std::string interestingValue(unsigned pick) {
    static const char* const kValues[] = {"1e999",
                                          "-1e999",
                                          "1e39",
                                          "-1e39",
                                          "1e10",
                                          "-1e10",
                                          "2147483647",
                                          "-2147483648",
                                          "4294967296",
                                          "1.5",
                                          "-1",
                                          "0",
                                          "null",
                                          "true",
                                          "[]",
                                          "{}",
                                          "\"\"",
                                          "\"#\"",
                                          "[1e999, 0, 0]",
                                          "[1e39, 1, 1]",
                                          "18446744073709551615",
                                          "-9223372036854775808",
                                          "1e-999",
                                          "\"kit/templates/crate.json\"",
                                          "\"kit/scenes/title.json\"",
                                          "\"../x.json\"",
                                          "\"/etc/passwd\""};
    constexpr unsigned kCount = sizeof(kValues) / sizeof(kValues[0]);
    if (pick % (kCount + 3) == kCount) {
        // Deep nesting, in the two shapes a loader may recurse on.
        const int depth = 1 + static_cast<int>((pick / 7) % 20000);
        return std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']');
    }
    if (pick % (kCount + 3) == kCount + 1) {
        const int depth = 1 + static_cast<int>((pick / 7) % 5000);
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "{\"children\": [";
        for (int i = 0; i < depth; ++i)
            s += "]}";
        return s;
    }
    if (pick % (kCount + 3) == kCount + 2) return "\"" + std::string(200 + (pick / 7) % 400, 'a') + ".json\"";
    return kValues[pick % (kCount + 3)];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    catalogue();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Case c = split(data, size);
    const AssetFile& f = pickAsset(c.asset);
    const std::string& node = pickNode(f, c.node);
    const std::string file = fuzzing::assetsCopy() + "/" + f.path;
    fuzzing::writeFile(file, splice(f, node, c.replacement));
    checkAndPlay(f.scene);
    fuzzing::writeFile(file, f.text);
    return 0;
}

// Mutates one part of an input at a time: mostly the replacement text, sometimes which node or which
// asset it replaces, sometimes a value from the table above.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    Case c = split(data, size);
    const AssetFile& f = pickAsset(c.asset);
    c.asset = f.path;
    c.node = pickNode(f, c.node);
    const unsigned roll = seed % 100;
    const unsigned more = seed / 100;
    if (roll < 70) {
        std::string r = c.replacement;
        const std::size_t room = std::max<std::size_t>(r.size() * 2 + 64, 256);
        r.resize(room);
        const std::size_t n =
            LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(r.data()), c.replacement.size(), room);
        r.resize(n);
        c.replacement = r;
    } else if (roll < 82) {
        c.node = f.nodes[more % f.nodes.size()];
    } else if (roll < 86) {
        const AssetFile& g = catalogue().files[more % catalogue().files.size()];
        c.asset = g.path;
        c.node = g.nodes[(more / 7) % g.nodes.size()];
    } else {
        c.replacement = interestingValue(more);
    }
    std::string out = join(c);
    if (out.size() > maxSize) out.resize(maxSize);
    std::copy(out.begin(), out.end(), data);
    return out.size();
}
