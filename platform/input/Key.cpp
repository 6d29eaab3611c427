/*
 * Holds the table of key names and answers lookups in both directions. keyName() uses the key's
 * value as an index, while keyFromName() searches the table, so the entries must stand in the
 * order of the enum.
 */
#include "platform/input/Key.hpp"

#include <array>

namespace platform {

namespace {
// Makes the text and the value from the same identifier, so a name cannot drift from its key.
#define STACKRUN_KEY(k)                                                                                      \
    EnumEntry {                                                                                              \
#k, static_cast < int>(Key::k)                                                                       \
    }
// clang-format off
constexpr std::array kKeys{
    STACKRUN_KEY(A),      STACKRUN_KEY(B),          STACKRUN_KEY(C),          STACKRUN_KEY(D),
    STACKRUN_KEY(E),      STACKRUN_KEY(F),          STACKRUN_KEY(G),          STACKRUN_KEY(H),
    STACKRUN_KEY(I),      STACKRUN_KEY(J),          STACKRUN_KEY(K),          STACKRUN_KEY(L),
    STACKRUN_KEY(M),      STACKRUN_KEY(N),          STACKRUN_KEY(O),          STACKRUN_KEY(P),
    STACKRUN_KEY(Q),      STACKRUN_KEY(R),          STACKRUN_KEY(S),          STACKRUN_KEY(T),
    STACKRUN_KEY(U),      STACKRUN_KEY(V),          STACKRUN_KEY(W),          STACKRUN_KEY(X),
    STACKRUN_KEY(Y),      STACKRUN_KEY(Z),          STACKRUN_KEY(Alpha0),     STACKRUN_KEY(Alpha1),
    STACKRUN_KEY(Alpha2), STACKRUN_KEY(Alpha3),     STACKRUN_KEY(Alpha4),     STACKRUN_KEY(Alpha5),
    STACKRUN_KEY(Alpha6), STACKRUN_KEY(Alpha7),     STACKRUN_KEY(Alpha8),     STACKRUN_KEY(Alpha9),
    STACKRUN_KEY(Space),  STACKRUN_KEY(Return),     STACKRUN_KEY(Escape),     STACKRUN_KEY(Tab),
    STACKRUN_KEY(Backspace), STACKRUN_KEY(LeftArrow), STACKRUN_KEY(RightArrow), STACKRUN_KEY(UpArrow),
    STACKRUN_KEY(DownArrow), STACKRUN_KEY(LeftShift), STACKRUN_KEY(RightShift), STACKRUN_KEY(LeftControl),
    STACKRUN_KEY(RightControl), STACKRUN_KEY(F1),    STACKRUN_KEY(F2),         STACKRUN_KEY(F3),
    STACKRUN_KEY(F4),     STACKRUN_KEY(F5),         STACKRUN_KEY(F6),         STACKRUN_KEY(F7),
    STACKRUN_KEY(F8),     STACKRUN_KEY(F9),         STACKRUN_KEY(F10),        STACKRUN_KEY(F11),
    STACKRUN_KEY(F12),
};
// clang-format on
#undef STACKRUN_KEY
// Catches a missing or extra entry, but not two swapped ones: those would compile and make
// keyName() return the wrong name.
static_assert(kKeys.size() == static_cast<std::size_t>(kKeyCount), "every key needs a name");
} // namespace

// The argument's value is not used; its type picks the overload.
std::span<const EnumEntry> enumEntries(Key) {
    return kKeys;
}

// Key::Count and values outside the enum give an empty name.
std::string_view keyName(Key k) {
    const int i = static_cast<int>(k);
    return i >= 0 && i < kKeyCount ? kKeys[static_cast<std::size_t>(i)].name : "";
}

// Matches exactly, case included: "Space" is found and "space" is not. The looser spellings of
// script files are handled by scriptKey().
std::optional<Key> keyFromName(std::string_view name) {
    for (const EnumEntry& e : kKeys)
        if (name == e.name) return static_cast<Key>(e.value);
    return std::nullopt;
}

} // namespace platform
