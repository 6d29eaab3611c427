// Feeds arbitrary bytes to the save-record readers. Besides not crashing or over-allocating, every
// accepted input must be exactly what the writer would produce for the value read back (the
// readers accept one layout only), and a refused one must say why.

#include "game/flow/SaveRecord.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    const auto integer = SaveRecord::readInt(bytes);
    if (integer.value) {
        const auto again = SaveRecord::writeInt(*integer.value);
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) __builtin_trap();
    } else if (integer.fault.empty()) {
        __builtin_trap();
    }

    const auto array = SaveRecord::readIntArray(bytes);
    if (array.value) {
        const auto again = SaveRecord::writeIntArray(*array.value);
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) __builtin_trap();
    } else if (array.fault.empty()) {
        __builtin_trap();
    }

    // The record type byte tells the two apart: no input is both.
    if (integer.value && array.value) __builtin_trap();
    return 0;
}
