/*
 * Translates constraint flags to and from the names and numbers used in scene files. One table,
 * kNames, serves both directions: reading looks a name up regardless of case and separators, and
 * writing picks the first entry with the same value, or lists single flags when no entry matches.
 * Because several names share a value, the table's order decides which one is written.
 */
#include "platform/physics/RigidbodyConstraints.hpp"

#include <array>
#include <cctype>
#include <string>

namespace platform {

namespace {

struct Named {
    const char* name;
    RigidbodyConstraints value;
};

// Written back in this order of preference, so the five sets keep their names in dumped scenes.
constexpr std::array<Named, 17> kNames{{
    {"None", None},
    {"Upright", ConstraintsUpright},
    {"Sliding", ConstraintsSliding},
    {"VerticalOnly", ConstraintsVerticalOnly},
    {"FreezeAll", FreezeAll},
    {"AllFrozen", ConstraintsAllFrozen},
    {"Free", ConstraintsFree},
    {"FreezePosition", FreezePosition},
    {"FreezeRotation", FreezeRotation},
    {"FreezePositionX", FreezePositionX},
    {"FreezePositionY", FreezePositionY},
    {"FreezePositionZ", FreezePositionZ},
    {"FreezeRotationX", FreezeRotationX},
    {"FreezeRotationY", FreezeRotationY},
    {"FreezeRotationZ", FreezeRotationZ},
    {"Nothing", None},
    {"Everything", FreezeAll},
}};

// Both sides of a comparison go through this, so "vertical-only" and "VerticalOnly" meet as
// "verticalonly". The cast to unsigned char is needed because tolower is undefined for negative
// char values other than EOF.
std::string folded(std::string_view s) {
    std::string out;
    for (char ch : s)
        if (ch != '-' && ch != '_' && ch != ' ')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::string allNames() {
    std::string names;
    for (const Named& n : kNames)
        names += (names.empty() ? "" : ", ") + std::string(n.name);
    return names;
}

} // namespace

std::optional<RigidbodyConstraints> constraintsFromName(std::string_view name) {
    const std::string key = folded(name);
    for (const Named& n : kNames)
        if (folded(n.name) == key) return n.value;
    return std::nullopt;
}

// Aliases come back as their first entry: ConstraintsFree gives "None" and ConstraintsAllFrozen
// gives "FreezeAll". An unnamed mix, such as FreezePositionX with FreezePositionY, gives an empty
// view.
std::string_view constraintsName(RigidbodyConstraints c) {
    for (const Named& n : kNames)
        if (n.value == c) return n.name;
    return {};
}

void FieldTraits<RigidbodyConstraints>::read(const Json& j, RigidbodyConstraints& v, LoadContext& ctx) {
    auto one = [&ctx](const Json& item, RigidbodyConstraints& out) {
        if (!item.is_string()) {
            ctx.error("expected a constraint name (one of: " + allNames() + ")");
            return false;
        }
        const auto c = constraintsFromName(item.get<std::string>());
        if (!c) {
            ctx.error("unknown constraint \"" + item.get<std::string>() + "\" (one of: " + allNames() + ")");
            return false;
        }
        out = *c;
        return true;
    };
    if (j.is_number_unsigned() || j.is_number_integer()) {
        const long long bits = j.get<long long>();
        // The flags start at bit 1, so FreezeAll is 126 and any bit outside it is refused: 6
        // passes, while 1 and 128 do not.
        if (bits < 0 || (static_cast<std::uint64_t>(bits) & ~static_cast<std::uint64_t>(FreezeAll)) != 0) {
            ctx.error("constraint bits out of range: " + std::to_string(bits));
            return;
        }
        v = static_cast<RigidbodyConstraints>(bits);
        return;
    }
    if (j.is_array()) {
        RigidbodyConstraints all = None;
        for (const Json& item : j) {
            RigidbodyConstraints c = None;
            // One bad item abandons the whole list and leaves v unchanged, since the flags
            // gathered so far are only in the local value. An empty list reads as None.
            if (!one(item, c)) return;
            all = all | c;
        }
        v = all;
        return;
    }
    RigidbodyConstraints c = None;
    if (one(j, c)) v = c;
}

Json FieldTraits<RigidbodyConstraints>::write(const RigidbodyConstraints& v, WriteContext&) {
    if (const std::string_view n = constraintsName(v); !n.empty()) return std::string(n);
    Json list = Json::array();
    for (const Named& n : kNames) {
        const auto bit = static_cast<std::uint32_t>(n.value);
        // Clearing the lowest set bit leaves zero only for a single flag, so combined sets are
        // skipped: 8 & 7 is 0, but 14 & 13 is 12. A value of 6 is thus written as FreezePositionX
        // and FreezePositionY.
        if ((bit & (bit - 1)) == 0 && bit != 0 && (v & n.value) == n.value) list.push_back(n.name);
    }
    return list;
}

} // namespace platform
