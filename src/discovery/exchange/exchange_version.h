#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "discovery/common/optional.h"

// Exchange version codes from version texts ("15.1.2507.6"). The directory
// layer reads them out of a server's "serialNumber" the same way.
namespace MsExchangeBackup {

// Version codes: 0 none or unsupported, 3 Exchange 2010, 4 2013, 5 2016, 6 2019.
inline constexpr std::int32_t kExchange2010 = 3;
inline constexpr std::int32_t kExchange2013 = 4;
inline constexpr std::int32_t kExchange2016 = 5;
inline constexpr std::int32_t kExchange2019 = 6;

// Major: the text before the first "."; minor: the text after it up to the
// next blank or ".". Both unsigned numbers (surrounding blanks allowed).
// Nothing when there is no ".", nothing follows the minor, or a part is no number.
Core::Optional<std::pair<std::uint64_t, std::uint64_t>> ParseMajorMinorVersion(const std::wstring& text);
// 14.x gives 3, 15.0 4, 15.1 5, 15.2 6; anything else 0.
std::int32_t GetVersionCode(const std::wstring& text);

}  // namespace MsExchangeBackup
