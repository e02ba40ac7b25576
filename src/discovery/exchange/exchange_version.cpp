/*
 * Maps a version text to its small version code in two steps: the first two numbers are parsed,
 * then the pair is looked up, and failure of either step ends as 0.
 */
#include "discovery/exchange/exchange_version.h"

#include "core/strings/number_parsing.h"

namespace MsExchangeBackup {

Core::Optional<std::pair<std::uint64_t, std::uint64_t>> ParseMajorMinorVersion(const std::wstring& text) {
  const std::size_t dot = text.find(L'.');
  if (dot == std::wstring::npos) return {};
  // The minor needs a terminator: "15.1.2507.6" gives 15 and 1, while a bare "15.1" gives nothing
  // and so code 0.
  const std::size_t end = text.find_first_of(L" .", dot + 1);
  if (end == std::wstring::npos) return {};
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  if (!Common::ParseUInt64(major, text.substr(0, dot), 10) ||
      !Common::ParseUInt64(minor, text.substr(dot + 1, end - dot - 1), 10))
    return {};
  return std::make_pair(major, minor);
}

std::int32_t GetVersionCode(const std::wstring& text) {
  const auto version = ParseMajorMinorVersion(text);
  if (!version) return 0;
  const auto [major, minor] = version.Get(COMMON_ERROR_LOCATION);
  if (major == 14) return kExchange2010;
  if (major != 15) return 0;
  switch (minor) {
    case 0: return kExchange2013;
    case 1: return kExchange2016;
    case 2: return kExchange2019;
    default: return 0;
  }
}

}  // namespace MsExchangeBackup
