#include "game/flow/SaveRecord.hpp"

#include <algorithm>
#include <array>

namespace SaveRecord {

namespace {

// SerializedStreamHeader: root object 1, header id -1, format version 1.0.
constexpr std::array<std::uint8_t, 17> kHeader = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
                                                  0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// SystemClassWithMembersAndTypes for the boxed integer, up to its value: object id 1, the class
// "System.Int32", one member "m_value", binary type Primitive, primitive type Int32.
constexpr std::array<std::uint8_t, 32> kIntClass = {
    0x04, 0x01, 0x00, 0x00, 0x00, 0x0C, 'S',  'y', 's', 't', 'e', 'm', '.', 'I', 'n',  't',
    '3',  '2',  0x01, 0x00, 0x00, 0x00, 0x07, 'm', '_', 'v', 'a', 'l', 'u', 'e', 0x00, 0x08};

constexpr std::uint8_t kArraySinglePrimitive = 0x0F;
constexpr std::uint8_t kPrimitiveInt32 = 0x08;
constexpr std::uint8_t kMessageEnd = 0x0B;
constexpr std::size_t kArrayCountAt = kHeader.size() + 5;
constexpr std::size_t kArrayElementsAt = kArrayCountAt + 5;

// Writes at a fixed place of a buffer sized up front (GCC 12 misreads growing inserts at -O3).
std::size_t put32(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
    return at + 4;
}

template <std::size_t N>
std::size_t putBytes(std::vector<std::uint8_t>& out, std::size_t at,
                     const std::array<std::uint8_t, N>& bytes) {
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    return at + N;
}

std::int32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
    const std::uint32_t u = std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 |
                            std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
    return static_cast<std::int32_t>(u);
}

// Compares what is there of `expected` at `at`; a short file matches as far as it goes, so the
// caller can tell "ends early" from "holds something else".
bool matchesSoFar(std::span<const std::uint8_t> b, std::size_t at, std::span<const std::uint8_t> expected) {
    if (at >= b.size()) return true;
    const std::size_t n = std::min(expected.size(), b.size() - at);
    return std::equal(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(n), b.begin() + at);
}

// The header is the same for both records; empty when it is in place.
std::string_view headerFault(std::span<const std::uint8_t> b) {
    if (b.empty()) return "empty";
    if (!matchesSoFar(b, 0, kHeader)) return "no stream header";
    if (b.size() <= kHeader.size()) return "ends early";
    return {};
}

// The message end closes the record at `end`, and nothing follows it.
std::string_view tailFault(std::span<const std::uint8_t> b, std::size_t end) {
    if (b.size() <= end) return "ends early";
    if (b[end] != kMessageEnd) return "no message end";
    if (b.size() > end + 1) return "trailing bytes";
    return {};
}

} // namespace

std::vector<std::uint8_t> writeInt(std::int32_t value) {
    std::vector<std::uint8_t> out(kIntRecordSize);
    std::size_t at = putBytes(out, 0, kHeader);
    at = putBytes(out, at, kIntClass);
    at = put32(out, at, value);
    out[at] = kMessageEnd;
    return out;
}

std::vector<std::uint8_t> writeIntArray(std::span<const std::int32_t> values) {
    std::vector<std::uint8_t> out(kArrayRecordOverhead + 4 * values.size());
    std::size_t at = putBytes(out, 0, kHeader);
    out[at++] = kArraySinglePrimitive;
    at = put32(out, at, 1);
    at = put32(out, at, static_cast<std::int32_t>(values.size()));
    out[at++] = kPrimitiveInt32;
    for (std::int32_t v : values)
        at = put32(out, at, v);
    out[at] = kMessageEnd;
    return out;
}

Read<std::int32_t> readInt(std::span<const std::uint8_t> b) {
    if (auto f = headerFault(b); !f.empty()) return {std::nullopt, f};
    if (b[kHeader.size()] != kIntClass[0]) return {std::nullopt, "holds another record type"};
    if (!matchesSoFar(b, kHeader.size(), kIntClass)) return {std::nullopt, "not an Int32 value"};
    constexpr std::size_t valueAt = kHeader.size() + kIntClass.size();
    if (b.size() < valueAt + 4) return {std::nullopt, "ends early"};
    if (auto f = tailFault(b, valueAt + 4); !f.empty()) return {std::nullopt, f};
    return {get32(b, valueAt), {}};
}

Read<std::vector<std::int32_t>> readIntArray(std::span<const std::uint8_t> b) {
    if (auto f = headerFault(b); !f.empty()) return {std::nullopt, f};
    if (b[kHeader.size()] != kArraySinglePrimitive) return {std::nullopt, "holds another record type"};
    if (b.size() < kArrayElementsAt) return {std::nullopt, "ends early"};
    if (get32(b, kHeader.size() + 1) != 1) return {std::nullopt, "unexpected object id"};
    if (b[kArrayCountAt + 4] != kPrimitiveInt32) return {std::nullopt, "not an Int32 array"};
    const std::int32_t count = get32(b, kArrayCountAt);
    if (count < 0) return {std::nullopt, "negative element count"};
    // Checked in 64 bits before anything is allocated: the count may claim gigabytes.
    const std::uint64_t end = kArrayElementsAt + 4 * static_cast<std::uint64_t>(count);
    if (end > b.size()) return {std::nullopt, "ends before its last element"};
    if (auto f = tailFault(b, static_cast<std::size_t>(end)); !f.empty()) return {std::nullopt, f};
    std::vector<std::int32_t> values;
    values.reserve(static_cast<std::size_t>(count));
    for (std::size_t at = kArrayElementsAt; at < end; at += 4)
        values.push_back(get32(b, at));
    return {std::move(values), {}};
}

} // namespace SaveRecord
