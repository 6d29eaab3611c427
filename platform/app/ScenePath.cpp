/*
 * Turns a typed scene path into one relative to the assets folder by trying several readings in
 * turn. A relative path is tried under the root, then under the root without its leading folder
 * name, and last from the current folder; an absolute path goes straight to the last step. The
 * first reading that names a regular file inside the root wins, otherwise `error` tells why.
 */
#include "platform/app/ScenePath.hpp"

#include <filesystem>

namespace fs = std::filesystem;

namespace platform {

namespace {
// With the error_code a missing or unreadable path counts as no file instead of throwing.
bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// `file` relative to `root` when it lies inside it; empty otherwise.
std::string inside(const fs::path& file, const fs::path& root) {
    // This compares text only, so both paths must be normalized first. Under /g/assets,
    // /g/assets/a.json gives "a.json", while /g/b.json gives "../b.json" and is refused.
    const fs::path rel = file.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") return {};
    return rel.generic_string();
}
} // namespace

ScenePath findScenePath(const std::string& given, const std::string& assetsRoot) {
    ScenePath r;
    std::error_code ec;
    const fs::path root = fs::absolute(assetsRoot, ec).lexically_normal();
    const fs::path path(given);
    const std::string where = "scenes are looked up under " + root.string() +
                              " (give a path relative to it, or a path to a file inside it)";
    if (given.empty()) {
        r.error = "--scene names no file; " + where;
        return r;
    }

    if (path.is_relative()) {
        if (const fs::path under = (root / path).lexically_normal();
            isFile(under) && !inside(under, root).empty()) {
            r.asset = inside(under, root);
            return r;
        }
        // "assets/kit/..." typed away from the folder that holds assets/.
        auto part = path.begin();
        // With the root /g/assets, "assets/kit/a.json" loses its first part and is looked up as
        // /g/assets/kit/a.json.
        if (part != path.end() && *part == root.filename()) {
            fs::path rest;
            for (++part; part != path.end(); ++part)
                rest /= *part;
            if (const fs::path under = (root / rest).lexically_normal();
                isFile(under) && !inside(under, root).empty()) {
                r.asset = inside(under, root);
                return r;
            }
        }
    }

    const fs::path file = fs::absolute(path, ec).lexically_normal();
    if (!isFile(file)) {
        r.error = "the scene " + given + " does not exist; " + where;
        return r;
    }
    r.asset = inside(file, root);
    if (r.asset.empty()) {
        // The same folders reached through links.
        const fs::path realRoot = fs::weakly_canonical(root, ec);
        const fs::path realFile = fs::weakly_canonical(file, ec);
        r.asset = inside(realFile, realRoot);
    }
    if (r.asset.empty()) r.error = "the scene " + given + " is not inside the assets folder; " + where;
    return r;
}

} // namespace platform
