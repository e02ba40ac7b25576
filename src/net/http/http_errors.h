#pragma once
#include <cstdint>
#include <string>

#include "core/error/error.h"
#include "core/error/error_kind.h"

// The errors of the HTTP layer (module 0x0247) and the curl result codes
// carried as their causes (module 0x0226).
namespace Http {

inline constexpr std::uint32_t kTransferError = 0x02470001;
inline constexpr std::uint32_t kCaLocationReadError = 0x02470002;
inline constexpr std::uint32_t kCaLocationEvent = 0x02470003;
inline constexpr std::uint32_t kInitializationError = 0x02470007;
inline constexpr std::uint32_t kEscapeError = 0x02470008;
inline constexpr std::uint32_t kUnknownStatusError = 0x02470013;
inline constexpr std::uint32_t kSslError = 0x0247FFFF;
inline constexpr std::uint32_t kCurlCodeModule = 0x02260000;
inline constexpr std::uint32_t kHttpModuleNumber = 583;

// "requestType,uri,host,port,curlResult,$module" with the catalog text.
inline constexpr Common::ErrorKind kTransferErrorKind{true, "WAAANN",
                                                      "requestType,uri,host,port,curlResult,$module"};
inline constexpr Common::ErrorKind kStatusErrorKind{true, "WN", "status,$module"};

// 0x02470001 with its parameters; its cause is 0x02260000 | curlCode with
// curl's error text.
Common::Error MakeTransferError(Common::ErrorLocation location, const std::string& method,
                                const std::string& uri, const std::string& host, std::int64_t port,
                                int curlCode, const char* curlText);

// The error of an HTTP error status answered by a service: the code of the
// status, the caller's text and the parameter "status".
Common::Error CreateError(Common::ErrorLocation location, std::uint32_t status, const std::wstring& text);

// The code and catalog description of a status (unknown statuses: 0x02470013
// and "{0} - Unknown HTTP Error").
std::uint32_t StatusErrorCode(std::uint32_t status) noexcept;
std::wstring StatusDescription(std::uint32_t status);

}  // namespace Http
