#pragma once
// A setting of a rigid body or collider that code may write directly (`rb.mass = 2`,
// `box.size = {1, 2, 1}`) and read as the plain value. Every write that changes the value stamps one
// counter shared by all such settings, so a physics step that finds the counter where it left it
// knows that no body or collider setting changed anywhere, and looks at none of them: a world of
// sleeping bodies then costs the step nothing per body beyond its transform. Writing the value a
// setting already holds stamps nothing, so a crowd that makes every member dynamic again each
// step does not send every step through all the settings.
//
// Only assignment writes: the value is handed out read-only (a copy, a const reference, or `->`
// for a member), so a write that would slip past the stamp does not compile.

#include "platform/core/Reflection.hpp"

#include <cstdint>
#include <type_traits>

namespace platform {

/// The counter every physics setting's write stamps. Like the transforms' stamps it is one for the
/// process: a write in one world makes the others look once more, which costs them one pass.
class PhysicsSettings {
public:
    static std::uint64_t epoch() { return epoch_; }
    static void stamp() { ++epoch_; }

private:
    static inline std::uint64_t epoch_ = 1;
};

template <class T>
class PhysicsField {
public:
    constexpr PhysicsField() = default;
    // Implicit, so `float mass = 1;` reads as it did and a value converts where a field is expected.
    constexpr PhysicsField(const T& value) : value_(value) {}
    // A copy is a new component's field, which its record reads whole when it enters the world.
    constexpr PhysicsField(const PhysicsField&) = default;

    PhysicsField& operator=(const T& value) {
        // Compared as the physics world compares them, so a value it would take as unchanged is one.
        if (!(value_ == value)) PhysicsSettings::stamp();
        value_ = value;
        return *this;
    }
    PhysicsField& operator=(const PhysicsField& other) { return *this = other.value_; }

    template <class U>
    PhysicsField& operator+=(const U& u) {
        return *this = static_cast<T>(value_ + u);
    }
    template <class U>
    PhysicsField& operator-=(const U& u) {
        return *this = static_cast<T>(value_ - u);
    }
    template <class U>
    PhysicsField& operator*=(const U& u) {
        return *this = static_cast<T>(value_ * u);
    }
    template <class U>
    PhysicsField& operator/=(const U& u) {
        return *this = static_cast<T>(value_ / u);
    }
    template <class U>
    PhysicsField& operator|=(const U& u) {
        return *this = static_cast<T>(value_ | u);
    }
    template <class U>
    PhysicsField& operator&=(const U& u) {
        return *this = static_cast<T>(value_ & u);
    }

    constexpr operator const T&() const { return value_; }
    constexpr const T& get() const { return value_; }
    constexpr const T* operator->() const { return &value_; }

    // Vectors compare through templates, which would not look through the conversion; numbers
    // and enumerations compare through it.
    template <class U>
    requires std::is_class_v<T>
    friend constexpr bool operator==(const PhysicsField& a, const U& b) { return a.value_ == b; }

private:
    T value_{};
};

/// Scene files and copies read and write the value; a read stamps like any other write.
template <class T>
struct FieldTraits<PhysicsField<T>> {
    static std::string typeName() { return FieldTraits<T>::typeName(); }
    static void read(const Json& j, PhysicsField<T>& f, LoadContext& ctx) {
        T v = f;
        FieldTraits<T>::read(j, v, ctx);
        f = v;
    }
    static Json write(const PhysicsField<T>& f, WriteContext& ctx) {
        return FieldTraits<T>::write(f.get(), ctx);
    }
    static void copy(const PhysicsField<T>& src, PhysicsField<T>& dst, CloneContext& ctx) {
        T v = dst;
        FieldTraits<T>::copy(src.get(), v, ctx);
        dst = v;
    }
};

} // namespace platform
