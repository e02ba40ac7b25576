#pragma once

// Whether an address from outside may serve as a registration address.

#include <string_view>

namespace Injection {

// True for "https://" (scheme in any case), a host (a DNS name or an address
// in brackets), an optional port of 1 to 65535, and an optional path, query
// or fragment without blanks or control characters. Credentials in the
// address are refused.
bool IsHttpsUrlWithHost(std::string_view address);

}  // namespace Injection
