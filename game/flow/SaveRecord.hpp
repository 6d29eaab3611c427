#pragma once
// The records of the save files, laid out byte for byte as the standard writer of the [MS-NRBF]
// binary serialization format lays out a boxed 32-bit integer and an array of them, so that files
// written by earlier releases of the game read back unchanged. Little-endian throughout.
//
// Integer (54 bytes): stream header (17 bytes: 00, root id 1, header id -1, version 1.0), class
// record 04 with object id 1, "System.Int32" with one member "m_value" of primitive type Int32, the
// value, message end 0B.
// Integer array (28 + 4n bytes): stream header, 0F with object id 1, the count n, primitive type 08
// (Int32), the n elements, message end 0B.
//
// The readers accept exactly these layouts and nothing else; they never allocate before they have
// checked that the bytes hold every element the record claims.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace SaveRecord {

inline constexpr std::size_t kIntRecordSize = 54;
inline constexpr std::size_t kArrayRecordOverhead = 28;

std::vector<std::uint8_t> writeInt(std::int32_t value);
std::vector<std::uint8_t> writeIntArray(std::span<const std::int32_t> values);

template <class T>
struct Read {
    std::optional<T> value; ///< set when the bytes hold exactly the expected record
    std::string_view fault; ///< otherwise, what is wrong with them (a short static phrase)
};

Read<std::int32_t> readInt(std::span<const std::uint8_t> bytes);
Read<std::vector<std::int32_t>> readIntArray(std::span<const std::uint8_t> bytes);

} // namespace SaveRecord
