#pragma once
// Reading the JSON of animation files (clips and controllers). Every problem becomes a LoadError
// naming the file and the key path ("layers[0].states[2].clip") and reading goes on, so one pass
// reports all of a file's mistakes.

#include "platform/core/LoadError.hpp"
#include "platform/core/Reflection.hpp"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct AnimationFileReader {
    const std::string& file;
    std::vector<LoadError>& errors;
    bool ok = true;

    void error(const std::string& field, const std::string& message);
    /// Reports each key of the object `j` (found at `at`) that is not one of `known`.
    void unknownKeys(const Json& j, const std::string& at, std::initializer_list<const char*> known,
                     const char* message = "unknown key");
    // Optional keys of the object `j` found at `at`: an absent key leaves `out` as it was and reads
    // as true; a value of the wrong kind is reported and reads as false.
    bool number(const Json& j, const std::string& at, const char* key, float& out);
    bool boolean(const Json& j, const std::string& at, const char* key, bool& out);
    /// A `required` string that is absent is reported too.
    bool string(const Json& j, const std::string& at, const char* key, std::string& out, bool required);
};

/// The value a file's word stands for, from a table of (word, value); false when it is none of them.
template <class E, std::size_t N>
bool lookupName(std::string_view name, const std::pair<const char*, E> (&table)[N], E& out) {
    for (const auto& [word, value] : table)
        if (name == word) {
            out = value;
            return true;
        }
    return false;
}

} // namespace platform
