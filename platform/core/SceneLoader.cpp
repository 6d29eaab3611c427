/*
 * Turns JSON scene and template files into object trees, collecting problems as LoadErrors instead
 * of stopping at the first. Reading takes two passes: build creates objects and components and
 * records their ids, then finish fills in fields and overrides, so a reference may name something
 * that comes later in the file. Scenes go on to checks of required fields and component rules, and
 * loadScene gives birth to the objects only if building and checking added no errors. Templates
 * are built in the prototype region and measured, so that later uses can be held to the depth and
 * object limits before they are cloned.
 */
#include "platform/core/SceneLoader.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/EngineInternals.hpp"
#include "platform/core/Log.hpp"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

namespace platform {

// Leaves out the parts that are empty: file "a.json", path "Root/Gun", field "layer" and message
// "bad" give a.json: object "Root/Gun": field "layer": bad.
std::string LoadError::text() const {
    std::string s = file;
    if (!objectPath.empty()) s += ": object \"" + objectPath + "\"";
    if (!field.empty()) s += ": field \"" + field + "\"";
    return s + ": " + message;
}

namespace {

// A key that build learns to read must be added here too, or it is reported as unknown. The same
// goes for addComponent and the component keys below.
const std::unordered_set<std::string> kObjectKeys = {
    "id",       "name",  "tag",        "layer",    "active",   "persistent", "position",
    "rotation", "scale", "components", "children", "template", "overrides"};
const std::unordered_set<std::string> kComponentKeys = {"type", "id", "enabled", "fields"};

// Reads one file, and keeps its ids apart from those of the templates it uses, which are read by
// readers of their own. The pending lists point into the parsed JSON, so the document must stay
// alive and unchanged until finish has run.
class FileReader final : public LoadContext {
public:
    FileReader(Engine& e, std::string f, Region r, std::vector<LoadError>& errs)
        : engine(e), file(std::move(f)), region(r), errors(errs) {}

    Engine& engine;
    std::string file;
    Region region;
    // The caller's list, which may hold earlier errors. Success is therefore judged by whether its
    // size grew, not by whether it is empty.
    std::vector<LoadError>& errors;
    // Where the reader stands now; error() copies both this and field into the LoadError. Code
    // that moves to another object has to set it again before reporting.
    std::string objectPath;
    std::string field;
    std::unordered_map<std::string, GameObject*> objectIds;
    std::unordered_map<std::string, Component*> componentIds;
    // Only noted while building. loadScene moves these objects once the whole scene has passed.
    std::vector<GameObject*> persistentRoots;
    // Objects made so far, with those cloned from templates.
    std::size_t built = 0;
    bool tooMany = false;

    // Field values set aside until every id in the file is known. The path is stored because
    // objectPath will have moved on by then.
    struct PendingFields {
        Component* component;
        const Json* fields;
        std::string objectPath;
    };
    struct PendingOverrides {
        GameObject* instance;
        const Json* overrides;
        std::string objectPath;
    };
    std::vector<PendingFields> pendingFields;
    std::vector<PendingOverrides> pendingOverrides;

    void error(std::string message) override {
        errors.push_back({file, objectPath, field, std::move(message)});
    }
    /// An error about one key of the object being read.
    void errorAt(const std::string& key, std::string message) {
        // The field is cleared afterwards, not restored, so this is for use outside a field read.
        field = key;
        error(std::move(message));
        field.clear();
    }

    // Takes "#id" or "#id/child/path". For "#gun/Barrel/Tip" the id is "gun" and "Barrel/Tip" is
    // looked up from that object's transform. A component's id stands for the object it sits on.
    // Null is returned only after an error has been reported, so callers need not add one.
    GameObject* resolveObject(std::string_view ref) override {
        if (ref.empty() || ref[0] != '#') {
            error("a reference is written \"#id\", not \"" + std::string(ref) + "\"");
            return nullptr;
        }
        ref.remove_prefix(1);
        const auto slash = ref.find('/');
        const std::string id(ref.substr(0, slash));
        GameObject* o = nullptr;
        if (auto it = objectIds.find(id); it != objectIds.end())
            o = it->second;
        else if (auto c = componentIds.find(id); c != componentIds.end())
            o = &c->second->gameObject();
        if (!o) {
            error("unknown reference \"#" + std::string(ref) + "\"");
            return nullptr;
        }
        // Objects cloned from a template have no ids in this file, so a path from the instance is
        // the way to reach them.
        if (slash != std::string_view::npos) {
            Transform* t = o->transform().find(ref.substr(slash + 1));
            if (!t) {
                error("no child \"" + std::string(ref.substr(slash + 1)) + "\" under \"#" + id + "\"");
                return nullptr;
            }
            o = &t->gameObject();
        }
        return o;
    }

    // An id given to a component picks exactly that component, and it is an error if it has the
    // wrong type, even when a sibling would fit. Other references find an object first and take
    // its first component that is accepted.
    Component* resolveComponent(std::string_view ref, const std::function<bool(Component*)>& accepts,
                                std::string_view wanted) override {
        if (ref.size() > 1 && ref[0] == '#' && ref.find('/') == std::string_view::npos) {
            if (auto it = componentIds.find(std::string(ref.substr(1))); it != componentIds.end()) {
                if (accepts(it->second)) return it->second;
                error("\"" + std::string(ref) + "\" is not a " + demangle(std::string(wanted).c_str()));
                return nullptr;
            }
        }
        GameObject* o = resolveObject(ref);
        if (!o) return nullptr;
        for (const auto& c : o->components())
            if (c && accepts(c.get())) return c.get();
        error("\"" + std::string(ref) + "\" has no " + demangle(std::string(wanted).c_str()));
        return nullptr;
    }

    Asset* loadAsset(std::string_view path, std::type_index type) override {
        // The store adds its messages to the same list, so comparing sizes shows whether it has
        // already explained a null result.
        const std::size_t before = errors.size();
        Asset* a = engine.assets().load(path, type, errors);
        if (!a && errors.size() == before) error("unknown asset \"" + std::string(path) + "\"");
        // errors[before] is the first entry added since this call began, so the cause is quoted
        // and not a later consequence.
        if (!a && errors.size() > before) {
            // Say where the asset was asked for.
            error("asset \"" + std::string(path) + "\" could not be loaded: " + errors[before].message);
        }
        return a;
    }

    // A null asset has been reported by loadAsset; only an asset of another type needs an error
    // here.
    Template* loadTemplate(std::string_view path) override {
        Asset* a = loadAsset(path, typeid(Template));
        auto* t = dynamic_cast<Template*>(a);
        if (a && !t) error("\"" + std::string(path) + "\" is not a template");
        return t;
    }

    /// Templates within templates multiply: a few small files could otherwise make billions.
    bool countObjects(std::size_t n) {
        // Raised before the test and never lowered, so once the limit is passed it stays passed.
        // Reaching the limit exactly is still allowed. build looks at tooMany first, which keeps
        // the error from being repeated for the remaining objects.
        built += n;
        if (built <= SceneLoader::kMaxObjects) return true;
        tooMany = true;
        error("the file makes more than " + std::to_string(SceneLoader::kMaxObjects) +
              " objects (counting those of its templates)");
        return false;
    }

    // Changes `out` and returns true only if the key is there and reading it added no error.
    // Callers pass in the object's current value, so a missing or bad key leaves what a template
    // instance got from its template.
    template <class T>
    bool readValue(const Json& desc, const char* key, T& out) {
        if (!desc.contains(key)) return false;
        field = key;
        T v = out;
        const std::size_t before = errors.size();
        FieldTraits<T>::read(desc[key], v, *this);
        field.clear();
        if (errors.size() != before) return false;
        out = v;
        return true;
    }

    /// `depth` counts the object itself: a root is at depth 1.
    GameObject* build(const Json& desc, Transform* parent, const std::string& parentPath, int depth) {
        if (!desc.is_object()) {
            objectPath = parentPath;
            error("an object must be a JSON object");
            return nullptr;
        }
        // A missing name and one that is not a string are treated alike: a template instance keeps
        // the template's name, and a plain object becomes "GameObject".
        std::string name =
            desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "";
        // Tested before anything is created, which also bounds the recursion on deeply nested
        // input.
        if (depth > SceneLoader::kMaxObjectDepth) {
            objectPath = parentPath;
            errorAt("children",
                    "objects nest deeper than " + std::to_string(SceneLoader::kMaxObjectDepth) + " levels");
            return nullptr;
        }
        if (tooMany) return nullptr; // said once
        GameObject* o = nullptr;
        if (desc.contains("template")) {
            objectPath = parentPath.empty() ? name : parentPath + "/" + name;
            field = "template";
            Template* t =
                desc["template"].is_string() ? loadTemplate(desc["template"].get<std::string>()) : nullptr;
            if (!desc["template"].is_string()) error("expected a template path");
            // The template's root takes the place of this object, hence the minus one. At depth 3
            // a template of height 4 fills levels 3 to 6, and 3 - 1 + 4 = 6.
            if (t && depth - 1 + t->height() > SceneLoader::kMaxObjectDepth) {
                error("the template's objects would nest deeper than " +
                      std::to_string(SceneLoader::kMaxObjectDepth) + " levels here");
                t = nullptr;
            }
            // Counted before cloning, so a template that would break the limit is never copied.
            if (t && !countObjects(t->objectCount())) t = nullptr;
            field.clear();
            if (!t) return nullptr;
            o = &detail::EngineInternals::cloneTree(engine, t->root(), region, false, parent);
            if (name.empty()) name = o->name();
        } else {
            objectPath = parentPath.empty() ? name : parentPath + "/" + name;
            if (!countObjects(1)) return nullptr;
            if (name.empty()) name = "GameObject";
            o = &detail::EngineInternals::createDetached(engine, name, region);
            if (parent) o->transform().setParent(parent, false);
        }
        o->setName(name);
        // Worked out again because the name may have come from the template or the default. myPath
        // keeps a copy, since components and children overwrite objectPath.
        objectPath = parentPath.empty() ? name : parentPath + "/" + name;
        const std::string myPath = objectPath;

        // An unknown key is reported but the object is still built, so one load can show further
        // mistakes.
        for (auto it = desc.begin(); it != desc.end(); ++it)
            if (!kObjectKeys.count(it.key())) errorAt(it.key(), "unknown object key");

        std::string s;
        if (readValue(desc, "tag", s)) o->setTag(s);
        int layer = o->layer();
        if (readValue(desc, "layer", layer)) {
            // Both 0 and 31 are accepted; outside that range the object keeps the layer it had.
            if (layer < 0 || layer > 31)
                errorAt("layer", "a layer is 0 to 31, not " + std::to_string(layer));
            else
                o->setLayer(layer);
        }
        bool active = o->activeSelf();
        if (readValue(desc, "active", active)) o->setActive(active);
        Vec3 v = o->transform().localPosition();
        if (readValue(desc, "position", v)) o->transform().setLocalPosition(v);
        v = o->transform().localEulerAngles();
        if (readValue(desc, "rotation", v)) o->transform().setLocalEulerAngles(v);
        v = o->transform().localScale();
        if (readValue(desc, "scale", v)) o->transform().setLocalScale(v);
        bool persistent = false;
        if (readValue(desc, "persistent", persistent) && persistent) {
            if (parent)
                error("only root objects can be persistent");
            else
                persistentRoots.push_back(o);
        }
        // emplace does not overwrite, so with a duplicate id the first object keeps it and
        // references go on resolving to that one.
        if (desc.contains("id")) {
            field = "id";
            if (!desc["id"].is_string())
                error("expected a string id");
            else if (!objectIds.emplace(desc["id"].get<std::string>(), o).second)
                error("duplicate id \"" + desc["id"].get<std::string>() + "\"");
            field.clear();
        }
        if (desc.contains("components")) {
            const Json& comps = desc["components"];
            if (!comps.is_array()) {
                errorAt("components", "expected a list of components");
            } else {
                for (const Json& c : comps)
                    addComponent(*o, c, myPath);
            }
        }
        // Children listed on a template instance are added to those it was cloned with. A child
        // that cannot be built is skipped and its siblings are still read.
        if (desc.contains("children")) {
            const Json& kids = desc["children"];
            if (!kids.is_array()) {
                errorAt("children", "expected a list of objects");
            } else {
                for (const Json& k : kids)
                    build(k, &o->transform(), myPath, depth + 1);
            }
        }
        // Building the children left objectPath at one of them; the errors below belong to this
        // object.
        objectPath = myPath;
        if (desc.contains("overrides")) {
            if (!desc.contains("template")) {
                errorAt("overrides", "overrides belong to template instances");
            } else if (!desc["overrides"].is_object()) {
                errorAt("overrides", "expected an object of child paths");
            } else {
                // Kept for finish, because override values may hold references to objects not
                // built yet.
                pendingOverrides.push_back({o, &desc["overrides"], myPath});
            }
        }
        return o;
    }

    // Creates the component and attaches it, but leaves its fields for finish. An unknown type
    // ends the work on this component only; the object and its other components stay.
    void addComponent(GameObject& o, const Json& desc, const std::string& path) {
        objectPath = path;
        if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
            error("a component needs a \"type\"");
            return;
        }
        const std::string type = desc["type"].get<std::string>();
        for (auto it = desc.begin(); it != desc.end(); ++it)
            if (!kComponentKeys.count(it.key()))
                errorAt(it.key(), "unknown component key (fields go under \"fields\")");
        // The registry also knows types that are not components, so finding the name is not
        // enough.
        const TypeInfo* info = engine.registry().find(type);
        if (!info || info->kind != TypeKind::Component) {
            errorAt("type", "unknown component type \"" + type + "\"");
            return;
        }
        if (!info->createComponent) {
            errorAt("type", "component type \"" + type + "\" cannot be created");
            return;
        }
        std::unique_ptr<Component> c = info->createComponent();
        bool enabled = true;
        readValue(desc, "enabled", enabled);
        // Set while the component is still on its own, so it already has its enabled state when it
        // is attached to the object.
        c->setEnabled(enabled);
        Component& ref = detail::EngineInternals::addComponentTo(engine, o, std::move(c), *info, info->hooks);
        if (desc.contains("id")) {
            field = "id";
            if (!desc["id"].is_string())
                error("expected a string id");
            else if (!componentIds.emplace(desc["id"].get<std::string>(), &ref).second ||
                     objectIds.count(desc["id"].get<std::string>()))
                error("duplicate id \"" + desc["id"].get<std::string>() + "\"");
            field.clear();
        }
        if (desc.contains("fields")) {
            if (!desc["fields"].is_object()) {
                errorAt("fields", "expected an object of field values");
            } else {
                pendingFields.push_back({&ref, &desc["fields"], path});
            }
        }
    }

    // Needs a component with type info. `field` stays set during each read, so an error raised
    // deep inside a field's reader still names the field. Unknown or bad fields do not stop the
    // others from being read.
    void readFields(Component& c, const Json& fields, const std::string& path) {
        objectPath = path;
        const TypeInfo& info = *c.typeInfo();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            field = it.key();
            const FieldInfo* f = info.field(it.key());
            if (!f)
                error("unknown field of " + info.name);
            else
                readField(*f, c, it.value(), *this);
        }
        field.clear();
    }

    // Overrides nest as child path, component, fields: {"Arm/Hand": {"Box#1": {...}}} sets fields
    // of the second Box on Arm/Hand. An empty path means the instance's own root. A path or
    // component that is not found is reported and the rest are still applied.
    void applyOverrides(const PendingOverrides& p) {
        for (auto it = p.overrides->begin(); it != p.overrides->end(); ++it) {
            objectPath = p.objectPath;
            Transform* t =
                it.key().empty() ? &p.instance->transform() : p.instance->transform().find(it.key());
            if (!t) {
                errorAt("overrides", "no child \"" + it.key() + "\" in the template");
                continue;
            }
            const std::string path = p.objectPath + (it.key().empty() ? "" : "/" + it.key());
            if (!it.value().is_object()) {
                objectPath = path;
                error("expected an object of component types");
                continue;
            }
            for (auto c = it.value().begin(); c != it.value().end(); ++c) {
                std::string type = c.key();
                // Without a number the first component of the type is meant, so "Box" equals
                // "Box#0".
                int nth = 0;
                if (auto hash = type.find('#'); hash != std::string::npos) {
                    const char* first = type.data() + hash + 1;
                    const char* last = type.data() + type.size();
                    const auto [end, ec] = std::from_chars(first, last, nth);
                    // The number must fill the rest of the key: "Box#" has no digits, "Box#1x"
                    // stops early, and "Box#-1" parses but is negative. All three are refused.
                    if (ec != std::errc() || end != last || nth < 0) {
                        objectPath = path;
                        errorAt(c.key(),
                                "a component is chosen by its type and a number from 0 (\"Type#1\")");
                        continue;
                    }
                    // Cut only now, because first and last point into this string.
                    type = type.substr(0, hash);
                }
                Component* target = nullptr;
                // Counts only components of the wanted type, as seen++ is reached after the name
                // matched. For nth 1 the first match compares 0 and the second compares 1, which
                // is the one taken.
                int seen = 0;
                for (const auto& comp : t->gameObject().components())
                    if (comp && comp->typeInfo() && comp->typeInfo()->name == type && seen++ == nth) {
                        target = comp.get();
                        break;
                    }
                objectPath = path;
                if (!target) {
                    errorAt(c.key(), "no component " + c.key() + " to override");
                    continue;
                }
                if (!c.value().is_object()) {
                    errorAt(c.key(), "expected an object of field values");
                    continue;
                }
                readFields(*target, c.value(), path);
            }
        }
    }

    // Call once, after the last build and before the document goes away. Overrides come second, so
    // where both set the same field of a component the override wins.
    void finish() {
        for (const PendingFields& p : pendingFields)
            readFields(*p.component, *p.fields, p.objectPath);
        for (const PendingOverrides& p : pendingOverrides)
            applyOverrides(p);
    }

    /// Every required field left empty under `o`, once fields and overrides are all read.
    void checkRequired(GameObject& o, const std::string& parentPath) {
        // The path is made from the names in the tree, since cloned children were never read by
        // this reader. Errors are pushed directly for the same reason: objectPath and field do not
        // describe them.
        const std::string path = parentPath.empty() ? o.name() : parentPath + "/" + o.name();
        for (const auto& c : o.components()) {
            if (!c || !c->typeInfo()) continue;
            // A required field is checked only if its type supplies isSet, which may be empty.
            for (const FieldInfo& f : c->typeInfo()->fields)
                if (f.required && f.isSet && !f.isSet(*c))
                    errors.push_back({file, path, f.name, c->typeInfo()->name + " needs this set"});
        }
        for (Transform* child : o.transform().children())
            checkRequired(child->gameObject(), path);
    }

    /// Every scene rule of a component type broken under `o`.
    void checkRules(GameObject& o, const std::string& parentPath, std::span<GameObject* const> roots) {
        const std::string path = parentPath.empty() ? o.name() : parentPath + "/" + o.name();
        for (const auto& c : o.components()) {
            if (!c || !c->typeInfo()) continue;
            // A rule returns an empty string when it holds and its complaint otherwise. It gets
            // all the roots so that it can look across the scene, not just at its own object.
            for (const auto& rule : c->typeInfo()->sceneChecks) {
                std::string message = rule(*c, roots);
                if (!message.empty())
                    errors.push_back({file, path, "", c->typeInfo()->name + ": " + message});
            }
        }
        for (Transform* child : o.transform().children())
            checkRules(child->gameObject(), path, roots);
    }
};

} // namespace

// Returns null if reading adds even one error, and then frees the tree it built. Required fields
// are not checked here: an instance may still fill them through overrides, and the scene using it
// checks them after that.
std::unique_ptr<Template> SceneLoader::loadTemplate(AssetStore& store, const std::string& path,
                                                    std::vector<LoadError>& errors) {
    Json doc;
    if (!store.readJson(path, doc, errors)) return nullptr;
    if (!doc.is_object() || !doc.contains("root")) {
        errors.push_back({path, "", "", "a template file needs a \"root\" object"});
        return nullptr;
    }
    const std::size_t before = errors.size();
    FileReader r(store.engine(), path, Region::Prototype, errors);
    GameObject* root = r.build(doc["root"], nullptr, "", 1);
    if (root) r.finish();
    if (!root || errors.size() != before) {
        if (root) detail::EngineInternals::freeTree(store.engine(), *root);
        return nullptr;
    }
    // Measured on the finished tree, so nested templates are included. The walk uses its own stack
    // of objects and depths. A root with two children, one of which has a child, gives height 3
    // and count 4.
    int height = 0;
    std::size_t count = 0;
    std::vector<std::pair<const GameObject*, int>> stack{{root, 1}};
    while (!stack.empty()) {
        auto [o, d] = stack.back();
        stack.pop_back();
        height = std::max(height, d);
        ++count;
        for (const Transform* t : o->transform().children())
            stack.push_back({&t->gameObject(), d + 1});
    }
    return std::make_unique<Template>(root, height, count);
}

namespace {
// Builds and checks without giving birth to the objects. On failure `roots` may still hold what
// was built, and freeing that is the caller's job. Entries of `persistent` are also in `roots`, so
// they must not be freed a second time.
bool buildScene(Engine& engine, std::string_view path, Region region, std::vector<LoadError>& errors,
                std::vector<GameObject*>& roots, std::vector<GameObject*>& persistent) {
    Json doc;
    if (!engine.assets().readJson(path, doc, errors)) return false;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        errors.push_back({std::string(path), "", "", "a scene file needs an \"objects\" list"});
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") errors.push_back({std::string(path), "", it.key(), "unknown scene key"});
    const std::size_t before = errors.size();
    FileReader r(engine, std::string(path), region, errors);
    for (const Json& desc : doc["objects"])
        if (GameObject* o = r.build(desc, nullptr, "", 1)) roots.push_back(o);
    r.finish();
    // Must follow finish, since a field that is empty in the template may have been filled by an
    // override.
    for (GameObject* o : roots)
        r.checkRequired(*o, "");
    // Rules run only on a scene whose references all resolved, so they may follow them.
    if (errors.size() == before)
        for (GameObject* o : roots)
            r.checkRules(*o, "", roots);
    persistent = r.persistentRoots;
    return errors.size() == before;
}
} // namespace

// All or nothing: if building fails, the objects made so far are freed and none of them is born.
bool SceneLoader::loadScene(Engine& engine, std::string_view path, std::vector<LoadError>& errors) {
    std::vector<GameObject*> roots, persistent;
    if (!buildScene(engine, path, Region::Scene, errors, roots, persistent)) {
        detail::EngineInternals::freeTrees(engine, roots);
        return false;
    }
    // Persistent objects are moved before the first birth, so they are already in place when the
    // births begin.
    for (GameObject* o : persistent)
        engine.dontDestroyOnLoad(*o);
    // The handle is looked up just before each birth, so a root that no longer exists by its turn
    // is skipped.
    for (GameObject* o : roots)
        if (engine.resolve(o->handle())) detail::EngineInternals::birth(engine, *o);
    return true;
}

// Builds the scene among the prototypes and frees it again whatever the outcome, so no object is
// born. The returned list is the whole answer, which is why buildScene's result is not used.
std::vector<LoadError> SceneLoader::checkScene(Engine& engine, std::string_view path) {
    std::vector<LoadError> errors;
    std::vector<GameObject*> roots, persistent;
    buildScene(engine, path, Region::Prototype, errors, roots, persistent);
    detail::EngineInternals::freeTrees(engine, roots);
    return errors;
}

// Checks the scenes one by one and joins their errors, so a broken scene does not hide problems in
// later ones. If the list itself cannot be read or has no scenes, only that is reported.
std::vector<LoadError> SceneLoader::checkBuildList(Engine& engine, std::string_view buildListPath) {
    std::vector<LoadError> errors;
    Json doc;
    if (!engine.assets().readJson(buildListPath, doc, errors)) return errors;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array() || doc["scenes"].empty()) {
        errors.push_back(
            {std::string(buildListPath), "", "scenes", "a build list needs a non-empty \"scenes\" list"});
        return errors;
    }
    for (const Json& s : doc["scenes"]) {
        // The type is tested first because get_ref needs the value to be a string. A bad entry is
        // reported against the build list and the next one is still checked.
        if (!s.is_string() || s.get_ref<const std::string&>().empty()) {
            errors.push_back({std::string(buildListPath), "", "scenes", "scene entries are paths"});
            continue;
        }
        auto e = checkScene(engine, s.get<std::string>());
        errors.insert(errors.end(), e.begin(), e.end());
    }
    return errors;
}

} // namespace platform
