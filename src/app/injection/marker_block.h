#pragma once

// The injected block of a file without a certificate table: its last 4,096
// bytes begin with "QUORBELSTARTINJ", then the block text, then
// "QUORBELENDINJ"; the rest is padding. The build reserves such a block at
// the end of every program (the comment of its appended resource archive)
// holding the placeholder "incipiens", so a download server can replace the
// text in place without changing the file's length.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Injection {

inline constexpr std::size_t kMarkerBlockSize = 4096;
inline constexpr std::string_view kStartMarker = "QUORBELSTARTINJ";
inline constexpr std::string_view kEndMarker = "QUORBELENDINJ";
inline constexpr std::string_view kPlaceholderText = "incipiens";

// The text between the markers of a block; none when the block does not
// begin with the start marker, has no end marker, or holds the placeholder.
std::optional<std::string> ParseMarkerBlock(std::string_view block);

// A whole block carrying the text, padded with blanks; none when the text
// does not fit, contains the end marker or a byte outside printable ASCII
// (which keeps the archive's end record the last one a reader finds).
std::optional<std::string> MakeMarkerBlock(std::string_view text);

}  // namespace Injection
