#pragma once
// Checks of what scenes see of registered types. Scene files name types, fields and operations as
// registered; a rename or a reordered field would break every scene that uses them.

#include "platform/core/Reflection.hpp"

#include <string>
#include <vector>

namespace testing_support {

/// A type's field names in declaration order.
std::vector<std::string> fieldNames(const platform::TypeInfo& info);

struct RegisteredType {
    const char* type;
    std::vector<std::string> fields;
    std::vector<std::string> operations;
};

/// Each type is registered under its name with exactly these fields, in order, and these operations.
void expectRegistered(const platform::Registry& registry, const std::vector<RegisteredType>& types);

} // namespace testing_support
