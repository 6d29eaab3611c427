/*
 * Turns the live game state into a JSON tree and can write it to a file. writeSceneDump calls
 * dumpScene, which records the frame and time and calls dumpObject on the roots of the scene and
 * persistent regions; dumpObject then calls itself for children. Field values come from the
 * registered field writers, with DumpContext deciding how references look.
 */
#include "platform/core/SceneDump.hpp"

#include "platform/core/Engine.hpp"

#include <fstream>

namespace platform {

namespace {
// Writes a reference as a path instead of following it, so objects that refer to each other cannot
// send the dump into a loop. A null reference becomes JSON null.
class DumpContext final : public WriteContext {
public:
    Json objectRef(const GameObject* o) override { return o ? Json(o->path()) : Json(nullptr); }
    Json componentRef(const Component* c) override {
        if (!c) return nullptr;
        return c->gameObject().path() + ":" + (c->typeInfo() ? c->typeInfo()->name : "?");
    }
    Json assetRef(const Asset* a) override { return a ? Json(a->path()) : Json(nullptr); }
};

Json vec(const Vec3& v) {
    return Json::array({v.x, v.y, v.z});
}
} // namespace

Json dumpObject(const GameObject& o) {
    DumpContext ctx;
    Json j;
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["position"] = vec(o.transform().position());
    j["rotation"] = vec(o.transform().eulerAngles());
    j["localScale"] = vec(o.transform().localScale());
    Json comps = Json::array();
    for (const auto& c : o.components()) {
        if (!c) continue;
        Json cj;
        cj["type"] = c->typeInfo() ? c->typeInfo()->name : "?";
        cj["enabled"] = c->enabled();
        Json fields = Json::object();
        // Without type info the entry still appears, with type "?" and an empty fields object.
        if (c->typeInfo())
            for (const FieldInfo& f : c->typeInfo()->fields)
                fields[f.name] = f.write(*c, ctx);
        cj["fields"] = std::move(fields);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json kids = Json::array();
    for (const Transform* t : o.transform().children())
        kids.push_back(dumpObject(t->gameObject()));
    j["children"] = std::move(kids);
    return j;
}

Json dumpScene(Engine& engine) {
    Json j;
    j["scene"] = engine.scenes().activeScenePath();
    j["buildIndex"] = engine.scenes().activeBuildIndex();
    j["frame"] = engine.time().frameCount;
    j["time"] = engine.time().time;
    Json objs = Json::array();
    for (const GameObject* o : engine.roots(Region::Scene))
        objs.push_back(dumpObject(*o));
    j["objects"] = std::move(objs);
    Json pers = Json::array();
    for (const GameObject* o : engine.roots(Region::Persistent))
        pers.push_back(dumpObject(*o));
    j["persistent"] = std::move(pers);
    return j;
}

// Opens the file first, so no dump is built when that fails. The result is the stream's state
// after the text was put into it.
bool writeSceneDump(Engine& engine, const std::string& file) {
    std::ofstream out(file);
    if (!out) return false;
    out << dumpScene(engine).dump(2) << "\n";
    return static_cast<bool>(out);
}

} // namespace platform
