/*
 * Turns a flat failure record into one Common::Error, choosing among three kinds by what the
 * record carries: no HTTP status, a status alone, or a status with a non-empty domain. Only the
 * two with a status get an HTTP error as their cause.
 */
#include "agent/errors/tlv_error.h"
#include "agent/wrapper/tolvyn_client.h"
#include "core/error/error_kind.h"
#include "core/strings/text_conversion.h"
#include "net/http/http_errors.h"

namespace TolvynClient {
namespace {

// Every Make call below passes the message first, then the values in the order of the named
// fields, so change both together.
constexpr Common::ErrorKind kCodeKind{true, "AN", "code,$module"};
constexpr Common::ErrorKind kHttpKind{true, "ANN", "code,HttpStatus,$module"};
constexpr Common::ErrorKind kDomainKind{true, "ANNAA", "code,HttpStatus,Domain,Reason,$module"};

}  // namespace

Common::Error ConvertError(const tlv_error_t& record, Common::ErrorLocation location) {
  const char* message = record.message != nullptr ? record.message : "";
  if (record.httpCode == 0) return kCodeKind.Make(location, kTolvynClientError, {message, record.rc});
  Common::Error error =
      record.domain != nullptr && record.domain[0] != '\0'
          ? kDomainKind.Make(location, kTolvynClientError,
                             {message, record.rc, record.httpCode, record.domain, record.code ? record.code : ""})
          : kHttpKind.Make(location, kTolvynClientError, {message, record.rc, record.httpCode});
  error.SetCause(Http::CreateError(location, static_cast<std::uint32_t>(record.httpCode), Common::Utf8ToWString(message)));
  return error;
}

}  // namespace TolvynClient
