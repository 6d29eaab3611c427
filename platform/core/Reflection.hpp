#pragma once
// The registry of component and data-asset types: each type's name, its fields in declaration order
// with their defaults, and the operations scenes may bind by name. Loading, spawning, dumping,
// bindings and the scene checker all go through it.

#include "platform/core/Handle.hpp"
#include "platform/core/Math.hpp"

#include <nlohmann/json.hpp>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

using Json = nlohmann::json;

class Engine;
class GameObject;
class Component;
class Asset;
class DataAsset;
class Template;
struct TypeInfo;

/// What every registered type derives from.
class Reflected {
public:
    virtual ~Reflected() = default;
    const TypeInfo* typeInfo() const { return typeInfo_; }

private:
    friend class Registry;
    friend class Engine;
    friend class GameObject;
    const TypeInfo* typeInfo_ = nullptr;
};

/// Reading field values from a scene or template file. Errors are collected, not thrown.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// "#id" or "#id/Child/Grandchild"; null and reports an error when it names nothing.
    virtual GameObject* resolveObject(std::string_view ref) = 0;
    /// "#id" of a component, or of an object whose components are searched with `accepts`.
    virtual Component* resolveComponent(std::string_view ref, const std::function<bool(Component*)>& accepts,
                                        std::string_view wanted) = 0;
    /// A shared asset by path under assets/, of the wanted type; null (and an error) when it fails.
    virtual Asset* loadAsset(std::string_view path, std::type_index type) = 0;
    virtual Template* loadTemplate(std::string_view path) = 0;
    virtual void error(std::string message) = 0;
};

/// Writing field values for the scene dump. References are written as object paths.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual Json objectRef(const GameObject* o) = 0;
    virtual Json componentRef(const Component* c) = 0;
    virtual Json assetRef(const Asset* a) = 0;
};

/// Copying field values into a spawned copy: references inside the copied subtree are redirected.
class CloneContext {
public:
    virtual ~CloneContext() = default;
    virtual GameObject* map(GameObject* o) = 0;
    virtual Component* map(Component* c) = 0;
};

/// Numbers read from files. JSON numbers are doubles; these refuse what the field type cannot hold
/// instead of casting it (a cast of an out-of-range double to int is undefined, and a double beyond
/// the float range becomes infinity). `why` is the error to report when they return false.
bool jsonToFloat(const Json& j, float& out, std::string& why);
bool jsonToInt(const Json& j, int& out, std::string& why);

/// The widest whole number a field takes unless its type declares its own limits (TypeBuilder::
/// limits). Counts in scene files size arrays and object pools, so a typo of a few digits must be
/// an error at load, not memory exhausted at play; no shipped file comes near it.
inline constexpr int kWholeNumberCeiling = 1000000;

/// Field codecs. Specialise FieldTraits<T> for a new field type (modules do so for meshes, clips...).
template <class T, class Enable = void>
struct FieldTraits;

template <class T>
struct PlainFieldTraits {
    static void copy(const T& src, T& dst, CloneContext&) { dst = src; }
};

template <>
struct FieldTraits<bool> : PlainFieldTraits<bool> {
    static std::string typeName() { return "bool"; }
    static void read(const Json& j, bool& v, LoadContext& ctx);
    static Json write(const bool& v, WriteContext&) { return v; }
};
template <>
struct FieldTraits<int> : PlainFieldTraits<int> {
    static std::string typeName() { return "int"; }
    static void read(const Json& j, int& v, LoadContext& ctx);
    static Json write(const int& v, WriteContext&) { return v; }
};
template <>
struct FieldTraits<float> : PlainFieldTraits<float> {
    static std::string typeName() { return "float"; }
    static void read(const Json& j, float& v, LoadContext& ctx);
    static Json write(const float& v, WriteContext&) { return v; }
};
template <>
struct FieldTraits<std::string> : PlainFieldTraits<std::string> {
    static std::string typeName() { return "string"; }
    static void read(const Json& j, std::string& v, LoadContext& ctx);
    static Json write(const std::string& v, WriteContext&) { return v; }
};
template <>
struct FieldTraits<Vec2> : PlainFieldTraits<Vec2> {
    static std::string typeName() { return "vector2"; }
    static void read(const Json& j, Vec2& v, LoadContext& ctx);
    static Json write(const Vec2& v, WriteContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldTraits<Vec3> : PlainFieldTraits<Vec3> {
    static std::string typeName() { return "vector3"; }
    static void read(const Json& j, Vec3& v, LoadContext& ctx);
    static Json write(const Vec3& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldTraits<Color> : PlainFieldTraits<Color> {
    static std::string typeName() { return "color"; }
    /// [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void read(const Json& j, Color& v, LoadContext& ctx);
    static Json write(const Color& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldTraits<Bounds> : PlainFieldTraits<Bounds> {
    static std::string typeName() { return "bounds"; }
    static void read(const Json& j, Bounds& v, LoadContext& ctx);
    static Json write(const Bounds& v, WriteContext&) {
        return {{"center", {v.center.x, v.center.y, v.center.z}},
                {"extents", {v.extents.x, v.extents.y, v.extents.z}}};
    }
};

/// Enumerations are read and written by name. Declare, next to the enum and in its namespace:
///   inline std::span<const platform::EnumEntry> enumEntries(MyEnum) { static const ... ; return table; }
struct EnumEntry {
    const char* name;
    int value;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enumEntries(e) } -> std::convertible_to<std::span<const EnumEntry>>;
};

void readEnum(const Json& j, int& v, std::span<const EnumEntry> entries, std::string_view enumName,
              LoadContext& ctx);
Json writeEnum(int v, std::span<const EnumEntry> entries);

template <NamedEnum E>
struct FieldTraits<E> : PlainFieldTraits<E> {
    static std::string typeName() { return "enum"; }
    static void read(const Json& j, E& v, LoadContext& ctx) {
        int i = static_cast<int>(v);
        readEnum(j, i, enumEntries(E{}), typeid(E).name(), ctx);
        v = static_cast<E>(i);
    }
    static Json write(const E& v, WriteContext&) { return writeEnum(static_cast<int>(v), enumEntries(E{})); }
};

/// Reference fields hold a string ("#id" or an asset path) or null, which clears them. A value of
/// another kind is reported as `expected` and leaves the field as it was; a string goes to `resolve`,
/// whose result is stored.
template <class R, class Resolve>
void readReference(const Json& j, R& v, LoadContext& ctx, const char* expected, Resolve&& resolve) {
    if (j.is_null())
        v = nullptr;
    else if (!j.is_string())
        ctx.error(expected);
    else
        v = resolve(j.get_ref<const std::string&>());
}

template <>
struct FieldTraits<Ref<GameObject>> {
    static std::string typeName() { return "object"; }
    static void read(const Json& j, Ref<GameObject>& v, LoadContext& ctx);
    static Json write(const Ref<GameObject>& v, WriteContext& ctx) { return ctx.objectRef(v.get()); }
    static void copy(const Ref<GameObject>& s, Ref<GameObject>& d, CloneContext& ctx) {
        d = s.get() ? ctx.map(s.get()) : nullptr;
    }
};

/// A reference to a component (or to a component implementing an interface).
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<!std::is_same_v<C, GameObject>>> {
    static std::string typeName() { return "component"; }
    static void read(const Json& j, Ref<C>& v, LoadContext& ctx) {
        readReference(j, v, ctx, "expected a reference \"#id\"", [&](const std::string& ref) -> C* {
            Component* c = ctx.resolveComponent(
                ref, [](Component* x) { return dynamic_cast<C*>(x) != nullptr; }, typeid(C).name());
            return c ? dynamic_cast<C*>(c) : nullptr;
        });
    }
    static Json write(const Ref<C>& v, WriteContext& ctx) {
        return ctx.componentRef(v.get() ? dynamic_cast<const Component*>(v.get()) : nullptr);
    }
    static void copy(const Ref<C>& s, Ref<C>& d, CloneContext& ctx) {
        C* p = s.get();
        if (!p) {
            d = nullptr;
            return;
        }
        d = dynamic_cast<C*>(ctx.map(dynamic_cast<Component*>(p)));
    }
};

/// A shared asset loaded once per engine (data assets, materials, meshes, clips, ...).
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(T* p) : p_(p) {}
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const AssetRef&) const = default;

private:
    T* p_ = nullptr;
};

template <class T>
struct FieldTraits<AssetRef<T>> : PlainFieldTraits<AssetRef<T>> {
    static std::string typeName() { return "asset"; }
    static void read(const Json& j, AssetRef<T>& v, LoadContext& ctx) {
        readReference(j, v, ctx, "expected an asset path", [&](const std::string& path) {
            Asset* a = ctx.loadAsset(path, typeid(T));
            T* t = dynamic_cast<T*>(a);
            if (a && !t) ctx.error("asset \"" + path + "\" is not of the expected kind");
            return t;
        });
    }
    static Json write(const AssetRef<T>& v, WriteContext& ctx) { return ctx.assetRef(v.get()); }
};

/// A template (a stored object tree that can be spawned).
using TemplateRef = AssetRef<Template>;
template <>
struct FieldTraits<TemplateRef> : PlainFieldTraits<TemplateRef> {
    static std::string typeName() { return "template"; }
    static void read(const Json& j, TemplateRef& v, LoadContext& ctx);
    static Json write(const TemplateRef& v, WriteContext& ctx);
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string typeName() { return "list<" + FieldTraits<T>::typeName() + ">"; }
    static void read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.error("expected a list");
            return;
        }
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            FieldTraits<T>::read(j[i], v[i], ctx);
    }
    static Json write(const std::vector<T>& v, WriteContext& ctx) {
        Json a = Json::array();
        for (const T& x : v)
            a.push_back(FieldTraits<T>::write(x, ctx));
        return a;
    }
    static void copy(const std::vector<T>& s, std::vector<T>& d, CloneContext& ctx) {
        d.clear();
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i)
            FieldTraits<T>::copy(s[i], d[i], ctx);
    }
};

template <class V>
struct FieldTraits<std::map<std::string, V>> {
    static std::string typeName() { return "map<" + FieldTraits<V>::typeName() + ">"; }
    static void read(const Json& j, std::map<std::string, V>& v, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.error("expected a map");
            return;
        }
        v.clear();
        for (auto it = j.begin(); it != j.end(); ++it)
            FieldTraits<V>::read(it.value(), v[it.key()], ctx);
    }
    static Json write(const std::map<std::string, V>& v, WriteContext& ctx) {
        Json o = Json::object();
        for (const auto& [k, x] : v)
            o[k] = FieldTraits<V>::write(x, ctx);
        return o;
    }
    static void copy(const std::map<std::string, V>& s, std::map<std::string, V>& d, CloneContext& ctx) {
        d.clear();
        for (const auto& [k, x] : s)
            FieldTraits<V>::copy(x, d[k], ctx);
    }
};

template <class T>
concept Reflectable = requires {
    FieldTraits<T>::typeName();
};

// ---------------------------------------------------------------------------------------------

/// The values a numeric field accepts from a file, and why (said in the error).
struct FieldLimits {
    double least = -kWholeNumberCeiling;
    double most = kWholeNumberCeiling;
    std::string reason;
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    /// Applied to whole-number fields (and numbers in their lists) by default, to any numeric field
    /// whose type declares limits.
    FieldLimits limits;
    bool declaredLimits = false;
    std::function<void(Reflected&, const Json&, LoadContext&)> read;
    std::function<Json(const Reflected&, WriteContext&)> write;
    std::function<void(const Reflected&, Reflected&, CloneContext&)> copy;
    Json defaultValue;
    /// A scene must set this field: a reference that names something, or a non-empty list. Scenes
    /// that leave it empty are refused at load and by the checker.
    bool required = false;
    std::function<bool(const Reflected&)> isSet;
};

struct OperationInfo {
    std::string name;
    std::string argType; // empty: no argument
    std::function<void(Reflected&, const std::any&)> invoke;
    /// Turns a scene's static argument into what invoke expects.
    std::function<std::any(const Json&, LoadContext&)> parseArg;
};

enum class TypeKind { Component, DataAsset };

/// Bits of the frame hooks a component type overrides; the engine walks only the ones set.
enum HookBits : std::uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookStart = 1u << 3,
};

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Component;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<DataAsset>()> createAsset;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::uint32_t hooks = 0;
    /// Rules a scene's values must keep that no single field can express (a point that must stand
    /// above another, two positions that must differ). Each returns an empty string when the
    /// component is sound, else the error; scenes breaking one are refused at load and by the
    /// checker. `roots` are the scene's root objects, for rules that look at other components.
    std::vector<std::function<std::string(const Reflected&, std::span<GameObject* const> roots)>> sceneChecks;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
};

/// What counts as set for a required field: a live reference or asset, a non-empty list.
template <class R>
bool fieldHoldsValue(const Ref<R>& v) {
    return static_cast<bool>(v);
}
template <class A>
bool fieldHoldsValue(const AssetRef<A>& v) {
    return static_cast<bool>(v);
}
template <class E>
bool fieldHoldsValue(const std::vector<E>& v) {
    return !v.empty();
}

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// A field, in declaration order. C is T or one of its bases.
    template <class C, class M>
    TypeBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldTraits<M>::typeName();
        f.read = [member](Reflected& r, const Json& j, LoadContext& ctx) {
            FieldTraits<M>::read(j, static_cast<T&>(r).*member, ctx);
        };
        f.limits.reason = "no count in a file needs more";
        f.write = [member](const Reflected& r, WriteContext& ctx) {
            return FieldTraits<M>::write(static_cast<const T&>(r).*member, ctx);
        };
        f.copy = [member](const Reflected& s, Reflected& d, CloneContext& ctx) {
            FieldTraits<M>::copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A rule every scene holding this type must keep (see TypeInfo::sceneChecks).
    template <class Fn>
    TypeBuilder& sceneCheck(Fn fn) {
        info_.sceneChecks.push_back([fn](const Reflected& r, std::span<GameObject* const> roots) {
            return std::string(fn(static_cast<const T&>(r), roots));
        });
        return *this;
    }

    /// A field every scene must set (see FieldInfo::required).
    template <class C, class M>
    TypeBuilder& requiredField(std::string name, M C::*member) {
        field(std::move(name), member);
        FieldInfo& f = info_.fields.back();
        f.required = true;
        f.isSet = [member](const Reflected& r) { return fieldHoldsValue(static_cast<const T&>(r).*member); };
        return *this;
    }

    /// The values the field declared last accepts from a file, for counts that size memory
    /// (particles, pools, populations): `reason` says what the bound protects.
    TypeBuilder& limits(double least, double most, std::string reason) {
        FieldInfo& f = info_.fields.back();
        f.limits = {least, most, std::move(reason)};
        f.declaredLimits = true;
        return *this;
    }

    /// An operation that scenes (buttons, animation events, scene-wired events) may call by name.
    template <class C>
    TypeBuilder& op(std::string name, void (C::*fn)()) {
        OperationInfo o;
        o.name = std::move(name);
        o.invoke = [fn](Reflected& r, const std::any&) { (static_cast<T&>(r).*fn)(); };
        o.parseArg = [](const Json&, LoadContext&) { return std::any{}; };
        info_.operations.push_back(std::move(o));
        return *this;
    }
    template <class C, class A>
    TypeBuilder& op(std::string name, void (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        OperationInfo o;
        o.name = std::move(name);
        o.argType = FieldTraits<Arg>::typeName();
        o.invoke = [fn](Reflected& r, const std::any& a) {
            if (const Arg* v = std::any_cast<Arg>(&a)) (static_cast<T&>(r).*fn)(*v);
        };
        o.parseArg = [](const Json& j, LoadContext& ctx) {
            Arg v{};
            FieldTraits<Arg>::read(j, v, ctx);
            return std::any{v};
        };
        info_.operations.push_back(std::move(o));
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) {
    T::reflect(b);
};

/// Which frame hooks T overrides, found at compile time.
template <class T>
constexpr std::uint32_t hookMaskOf();

class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    template <class T>
    TypeInfo& component(std::string name);
    template <class T>
    TypeInfo& dataAsset(std::string name);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;
    template <class T>
    const TypeInfo& ensure();
    std::vector<const TypeInfo*> all() const;

private:
    TypeInfo& add(std::string name, std::type_index t);
    void computeDefaults(TypeInfo& info, const Reflected& fresh);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

std::string demangle(const char* name);

/// Reads a field from a file: its limits first (for a number, or numbers in a list), then its codec.
/// Every reader of field values (scenes, overrides, data assets) goes through here.
void readField(const FieldInfo& f, Reflected& target, const Json& value, LoadContext& ctx);

} // namespace platform
