/*
 * Compares registered types with the names a test expects.
 */
#include "support/Registration.hpp"

#include <gtest/gtest.h>

namespace testing_support {

std::vector<std::string> fieldNames(const platform::TypeInfo& info) {
    std::vector<std::string> out;
    for (const platform::FieldInfo& f : info.fields)
        out.push_back(f.name);
    return out;
}

void expectRegistered(const platform::Registry& registry, const std::vector<RegisteredType>& types) {
    for (const RegisteredType& t : types) {
        SCOPED_TRACE(t.type);
        const platform::TypeInfo* info = registry.find(t.type);
        // Ends the whole check at a missing type, since info is dereferenced next; later types are
        // then not looked at. Field and operation mismatches are reported and the loop goes on.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(fieldNames(*info), t.fields);
        for (const std::string& op : t.operations)
            EXPECT_NE(info->operation(op), nullptr) << op;
    }
}

} // namespace testing_support
