/*
 * Turns failed transfers and HTTP error statuses into Common::Error values. A failed transfer
 * gives two linked errors: the outer one carries the request's parameters, and the curl result is
 * attached to it as the cause. For a status, one table supplies both the error code and the
 * catalog description, and a status outside it falls back to a general code and text.
 */
#include "net/http/http_errors.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"

namespace Http {
namespace {

struct StatusEntry {
  std::uint32_t status;
  std::uint32_t code;
  Common::MessageKey description;
};

// The rows are searched from the top, so their order is free, but a second row for the same status
// would never be reached.
constexpr StatusEntry kStatusTable[] = {
    {400, 0x0247000A, Common::Msg::HttpStatusBadRequest},
    {401, 0x0247000B, Common::Msg::HttpStatusUnauthorized},
    {403, 0x0247000C, Common::Msg::HttpStatusForbidden},
    {404, 0x0247000D, Common::Msg::HttpStatusNotFound},
    {405, 0x0247000E, Common::Msg::HttpStatusMethodNotAllowed},
    {409, 0x0247000F, Common::Msg::HttpStatusConflict},
    {413, 0x02470010, Common::Msg::HttpStatusEntityTooLarge},
    {415, 0x02470011, Common::Msg::HttpStatusUnsupportedMediaType},
    {503, 0x02470012, Common::Msg::HttpStatusServiceUnavailable},
    {502, 0x02470015, Common::Msg::HttpStatusBadGateway},
    {504, 0x02470016, Common::Msg::HttpStatusGatewayTimeout},
    {500, 0x02470017, Common::Msg::HttpStatusInternalServerError},
};

const StatusEntry* FindStatus(std::uint32_t status) noexcept {
  for (const StatusEntry& entry : kStatusTable) {
    if (entry.status == status) return &entry;
  }
  return nullptr;
}

}  // namespace

Common::Error MakeTransferError(Common::ErrorLocation location, const std::string& method,
                                const std::string& uri, const std::string& host, std::int64_t port,
                                int curlCode, const char* curlText) {
  // The curl code is combined with the module bits: 28 gives 0x0226001C. A null text is replaced
  // by an empty one before it is passed on.
  Common::Error cause = Common::Error::FromAnsiText(
      location, kCurlCodeModule | static_cast<std::uint32_t>(curlCode), curlText != nullptr ? curlText : "");
  Common::Error error = kTransferErrorKind.Make(
      location, kTransferError,
      {Common::GetLocalizedString(Common::Msg::HttpTransferError), method.c_str(), uri.c_str(), host.c_str(),
       port, static_cast<std::int64_t>(curlCode)});
  error.SetCause(cause);
  return error;
}

std::uint32_t StatusErrorCode(std::uint32_t status) noexcept {
  const StatusEntry* entry = FindStatus(status);
  return entry != nullptr ? entry->code : kUnknownStatusError;
}

std::wstring StatusDescription(std::uint32_t status) {
  const StatusEntry* entry = FindStatus(status);
  if (entry != nullptr) return Common::GetLocalizedString(entry->description);
  return Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::HttpStatusUnknown)), status);
}

Common::Error CreateError(Common::ErrorLocation location, std::uint32_t status, const std::wstring& text) {
  // A status without a row, such as 418, gets 0x02470013 here, yet its number still goes into the
  // parameters.
  return kStatusErrorKind.Make(location, StatusErrorCode(status), {text.c_str(), status});
}

}  // namespace Http
