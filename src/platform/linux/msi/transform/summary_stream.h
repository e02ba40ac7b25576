#pragma once

// The bytes of a summary information stream ("\005SummaryInformation"): one
// property set of the summary format with integer and text properties.
// Private to the Windows Installer stand-in.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Platform::MsiInternal {

// By property id: a 16-bit integer for the codepage, a 32-bit one for the
// others, or a text in the stream's codepage.
using SummaryValue = std::variant<std::int32_t, std::string>;

std::string BuildSummaryStream(const std::map<std::uint32_t, SummaryValue>& properties);

}  // namespace Platform::MsiInternal
