/*
 * Converts JSON values into typed fields and back, and keeps the registry of reflected types.
 * Loading a field enters through readField, which checks numeric limits and then calls the field's
 * own reader. The number, vector, colour and box readers share jsonToFloat and jsonToInt, which
 * report a fault as text; the reader passes that to the LoadContext and leaves the field as it
 * was. The registry owns each TypeInfo and finds it by name or by C++ type. Default values come
 * from writing out a fresh instance, so a type's fields must be registered before computeDefaults
 * runs.
 */
#include "platform/core/Reflection.hpp"

#include "platform/core/Asset.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Template.hpp"

#include <cxxabi.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {

void FieldTraits<bool>::read(const Json& j, bool& v, LoadContext& ctx) {
    if (j.is_boolean())
        v = j.get<bool>();
    else
        ctx.error("expected true or false");
}

namespace {
// Formats a number for error messages; j must hold a number, because get<double> throws on other
// types.
std::string numberText(const Json& j) {
    if (j.is_number_integer()) return j.dump();
    const double d = j.get<double>();
    char buf[32];
    // Whole values below 1e15 are printed in full: 16777216.0 reads "16777216", where %g would
    // give "1.67772e+07".
    std::snprintf(buf, sizeof buf, d == std::trunc(d) && std::fabs(d) < 1e15 ? "%.0f" : "%g", d);
    return buf;
}
} // namespace

bool jsonToFloat(const Json& j, float& out, std::string& why) {
    if (!j.is_number()) {
        why = "expected a number";
        return false;
    }
    const double d = j.get<double>();
    // The range is tested on the double, because converting one that a float cannot hold is
    // undefined. out is written only on success.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        why = numberText(j) + " is beyond the range of a float";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool jsonToInt(const Json& j, int& out, std::string& why) {
    constexpr auto kLeast = std::numeric_limits<int>::min();
    constexpr auto kMost = std::numeric_limits<int>::max();
    // Unsigned comes first because is_number_integer is true for unsigned values too, and a huge
    // one read as int64 could turn negative and slip past the range test.
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(kMost)) {
            why = numberText(j) + " is beyond the range of a whole number";
            return false;
        }
        out = static_cast<int>(j.get<std::uint64_t>());
        return true;
    }
    if (j.is_number_integer()) {
        const std::int64_t x = j.get<std::int64_t>();
        if (x < kLeast || x > kMost) {
            why = numberText(j) + " is beyond the range of a whole number";
            return false;
        }
        out = static_cast<int>(x);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Written as a negated range so that NaN, which fails every comparison, is refused as
        // well. It must precede the cast, which is undefined for values out of range.
        if (!(d >= kLeast && d <= kMost)) {
            why = numberText(j) + " is beyond the range of a whole number";
            return false;
        }
        // 3.0 is accepted as 3, while 3.5 is refused.
        if (d != std::trunc(d)) {
            why = "expected a whole number, not " + numberText(j);
            return false;
        }
        out = static_cast<int>(d);
        return true;
    }
    why = "expected a whole number";
    return false;
}

void FieldTraits<int>::read(const Json& j, int& v, LoadContext& ctx) {
    std::string why;
    // jsonToInt leaves v alone on failure, so the field keeps its earlier value.
    if (!jsonToInt(j, v, why)) ctx.error(why);
}

void FieldTraits<float>::read(const Json& j, float& v, LoadContext& ctx) {
    std::string why;
    if (!jsonToFloat(j, v, why)) ctx.error(why);
}

void FieldTraits<std::string>::read(const Json& j, std::string& v, LoadContext& ctx) {
    if (j.is_string())
        v = j.get<std::string>();
    else
        ctx.error("expected a string");
}

namespace {
/// n numbers in a list; on failure `why` says what is wrong with the first bad one, if any.
bool readFloats(const Json& j, float* out, std::size_t n, std::string& why) {
    // why stays empty here, which tells refuse that the shape itself is wrong.
    if (!j.is_array() || j.size() != n) return false;
    // A bad element leaves the earlier ones already written, so callers read into a scratch array
    // and copy it only on success.
    for (std::size_t i = 0; i < n; ++i)
        if (!jsonToFloat(j[i], out[i], why)) return false;
    return true;
}
/// `shape` when the value is not of it at all; the number's own fault when one number is bad.
void refuse(LoadContext& ctx, const std::string& why, const char* shape) {
    // rfind at position 0 is a starts-with test. For a Vec2, [1, "a"] yields the shape text
    // "expected [x, y]", while [1, 1e40] keeps "1e+40 is beyond the range of a float".
    ctx.error(why.empty() || why.rfind("expected", 0) == 0 ? std::string(shape) : why);
}
} // namespace

void FieldTraits<Vec2>::read(const Json& j, Vec2& v, LoadContext& ctx) {
    float f[2];
    std::string why;
    if (readFloats(j, f, 2, why))
        v = {f[0], f[1]};
    else
        refuse(ctx, why, "expected [x, y]");
}

void FieldTraits<Vec3>::read(const Json& j, Vec3& v, LoadContext& ctx) {
    float f[3];
    std::string why;
    if (readFloats(j, f, 3, why))
        v = {f[0], f[1], f[2]};
    else
        refuse(ctx, why, "expected [x, y, z]");
}

void FieldTraits<Color>::read(const Json& j, Color& v, LoadContext& ctx) {
    // With three numbers the fourth entry stays 1, so the colour is opaque.
    float f[4] = {0, 0, 0, 1};
    std::string why;
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        if (readFloats(j, f, j.size(), why)) {
            v = {f[0], f[1], f[2], f[3]};
            return;
        }
        // Only range faults are reported here; a wrong element type falls through to the general
        // colour message at the end.
        if (!why.empty() && why.rfind("expected", 0) != 0) {
            ctx.error(why);
            return;
        }
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Seven characters are "#rrggbb", nine are "#rrggbbaa".
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] == '#') {
                char* end = nullptr;
                const unsigned long x = std::strtoul(s.c_str() + 1, &end, 16);
                // strtoul stops at the first character it cannot use, so "#12345g" leaves end on
                // the g and is refused.
                if (end && *end == '\0') {
                    // "#ff8000" gives red 255 / 255 = 1, green 128 / 255 = about 0.502, blue 0 and
                    // alpha 1.
                    if (s.size() == 7)
                        v = {((x >> 16) & 255) / 255.0f, ((x >> 8) & 255) / 255.0f, (x & 255) / 255.0f, 1.0f};
                    else
                        v = {((x >> 24) & 255) / 255.0f, ((x >> 16) & 255) / 255.0f,
                             ((x >> 8) & 255) / 255.0f, (x & 255) / 255.0f};
                    return;
                }
            }
        }
    }
    ctx.error("expected a colour [r, g, b(, a)] or \"#rrggbb(aa)\"");
}

void FieldTraits<Bounds>::read(const Json& j, Bounds& v, LoadContext& ctx) {
    float c[3], e[3];
    std::string why;
    // The tests run left to right, so the keys are known to exist before they are indexed, and v
    // is touched only after both lists have been read.
    if (j.is_object() && j.contains("center") && j.contains("extents") &&
        readFloats(j["center"], c, 3, why) && readFloats(j["extents"], e, 3, why)) {
        v.center = {c[0], c[1], c[2]};
        v.extents = {e[0], e[1], e[2]};
    } else {
        refuse(ctx, why, "expected {\"center\": [x, y, z], \"extents\": [x, y, z]}");
    }
}

void readEnum(const Json& j, int& v, std::span<const EnumEntry> entries, std::string_view, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Names must match exactly, including case; the error lists the accepted ones in table
        // order.
        for (const EnumEntry& e : entries)
            if (s == e.name) {
                v = e.value;
                return;
            }
        std::string names;
        for (const EnumEntry& e : entries)
            names += (names.empty() ? "" : ", ") + std::string(e.name);
        ctx.error("unknown value \"" + s + "\" (one of: " + names + ")");
        return;
    }
    int x = 0;
    std::string why;
    // The integer test is stricter than jsonToInt: 2.0 is refused here although jsonToInt would
    // take it. A number must also belong to an entry.
    if (j.is_number_integer() && jsonToInt(j, x, why)) {
        for (const EnumEntry& e : entries)
            if (e.value == x) {
                v = x;
                return;
            }
    }
    ctx.error("expected an enumeration name");
}

Json writeEnum(int v, std::span<const EnumEntry> entries) {
    // If several entries share a value, the first one's name is written; a value without an entry
    // is written as its number.
    for (const EnumEntry& e : entries)
        if (e.value == v) return e.name;
    return v;
}

void FieldTraits<Ref<GameObject>>::read(const Json& j, Ref<GameObject>& v, LoadContext& ctx) {
    readReference(j, v, ctx, "expected a reference \"#id\"",
                  [&](const std::string& ref) { return ctx.resolveObject(ref); });
}

void FieldTraits<TemplateRef>::read(const Json& j, TemplateRef& v, LoadContext& ctx) {
    readReference(j, v, ctx, "expected a template path",
                  [&](const std::string& path) { return ctx.loadTemplate(path); });
}

Json FieldTraits<TemplateRef>::write(const TemplateRef& v, WriteContext& ctx) {
    return ctx.assetRef(v.get());
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    // A linear search in which the first match wins; null means that the type has no such field.
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (const OperationInfo& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

Registry::Registry() = default;
Registry::~Registry() = default;

TypeInfo& Registry::add(std::string name, std::type_index t) {
    if (byName_.count(name)) {
        // Two C++ types under one name would make scene files ambiguous.
        name += "@" + demangle(t.name());
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = t;
    // The reference is taken before the pointer is moved. Each TypeInfo has its own heap
    // allocation, so this reference and the raw pointers in both maps stay valid as types_ grows.
    TypeInfo& ref = *info;
    types_.push_back(std::move(info));
    byName_[name] = &ref;
    byType_[t] = &ref;
    return ref;
}

namespace {
// Writes defaults without a scene to refer to: objects become their names, assets their paths, and
// components null.
class NullWriteContext final : public WriteContext {
public:
    Json objectRef(const GameObject* o) override { return o ? Json(o->name()) : Json(nullptr); }
    Json componentRef(const Component*) override { return nullptr; }
    Json assetRef(const Asset* a) override { return a ? Json(a->path()) : Json(nullptr); }
};
} // namespace

// fresh must be an instance of the type that info describes, since each field's writer reads from
// it.
void Registry::computeDefaults(TypeInfo& info, const Reflected& fresh) {
    NullWriteContext ctx;
    for (FieldInfo& f : info.fields)
        f.defaultValue = f.write(fresh, ctx);
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

// Lists the types in registration order; the registry keeps ownership of them.
std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_)
        out.push_back(t.get());
    return out;
}

std::string demangle(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // A name that cannot be demangled is used as it stands.
    std::string out = (status == 0 && d) ? d : name;
    // __cxa_demangle allocates its result with malloc, so it is released with free, which accepts
    // the null left by a failure.
    std::free(d);
    // Scene files use the bare class name.
    if (auto p = out.rfind("::"); p != std::string::npos) out = out.substr(p + 2);
    return out;
}

void readField(const FieldInfo& f, Reflected& target, const Json& value, LoadContext& ctx) {
    // Whole-number fields are checked even without declared limits; other fields only when they
    // declare some.
    const bool whole = f.typeName == "int" || f.typeName == "list<int>";
    if (whole || f.declaredLimits) {
        const FieldLimits& l = f.limits;
        auto check = [&](const Json& x) {
            // Anything that is not a number passes, so that the field's own reader can report the
            // wrong type.
            if (!x.is_number()) return true;
            const double d = x.get<double>();
            // With a most of 100, a value of 250 reports "250 is more than this field takes (at
            // most 100: ...)", ending with the stated reason.
            if (d > l.most) {
                ctx.error(numberText(x) + " is more than this field takes (at most " +
                          numberText(Json(l.most)) + ": " + l.reason + ")");
                return false;
            }
            if (d < l.least) {
                ctx.error(numberText(x) + " is less than this field takes (at least " +
                          numberText(Json(l.least)) + ": " + l.reason + ")");
                return false;
            }
            return true;
        };
        // An array passes this first check and then has its elements tested one by one. A single
        // bad element returns before f.read, so the target keeps its whole old value rather than
        // part of the new one.
        if (!check(value)) return;
        if (value.is_array())
            for (const Json& x : value)
                if (!check(x)) return;
    }
    f.read(target, value, ctx);
}

} // namespace platform
