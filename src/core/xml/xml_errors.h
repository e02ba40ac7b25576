#pragma once

// Why a document could not be read (Xml::ReadDocument's optional reason),
// and the limits on documents read from outside.

#include <cstddef>
#include <cstdint>

namespace Xml::ErrorCode {

inline constexpr std::uint32_t kNotWellFormed = 0x02700001;
inline constexpr std::uint32_t kNestingTooDeep = 0x02700002;
// The input file failed; its error is the cause.
inline constexpr std::uint32_t kReadFailed = 0x02700003;
inline constexpr std::uint32_t kBinaryUnknownLayout = 0x02700004;
inline constexpr std::uint32_t kBinaryMalformed = 0x02700005;
inline constexpr std::uint32_t kBinaryBeyondEnd = 0x02700006;
// The document goes on beyond the size its reader allows.
inline constexpr std::uint32_t kDocumentTooLarge = 0x02700007;

}  // namespace Xml::ErrorCode

namespace Xml {

// Documents read from outside nest their elements at most this deep.
inline constexpr unsigned kMaxNestingDepth = 256;

// The longest element or attribute name of the binary form, in bytes. Interned
// names are copied into every node that uses them, so a long name referenced
// by a few bytes each time would multiply the input many times over.
inline constexpr std::size_t kMaxBinaryNameLength = 256;

}  // namespace Xml
