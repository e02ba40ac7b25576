/*
 * Packs the registration server's reply into an error and reads it back out by parameter name.
 */
#include "cloud/registration/registration_errors.h"

namespace OrvaInstaller {

Common::Error MakeRegistrationServerError(Common::ErrorLocation location, std::uint32_t code,
                                          const std::wstring& text, std::int32_t status, const std::string& body) {
  // The values must keep the order of the kind's "WNA": wide text, number, narrow text.
  return kRegistrationServerErrorKind.Make(location, code, {text, static_cast<std::int64_t>(status), body});
}

std::int32_t RegistrationServerStatus(const Common::Error& error) {
  if (!error.IsSet()) return 0;
  return static_cast<std::int32_t>(error.GetNode()->type->GetNumberParam(error.GetNode(), "HttpStatus"));
}

std::string RegistrationServerBody(const Common::Error& error) {
  if (!error.IsSet()) return std::string();
  const char* body = error.GetNode()->type->GetTextParamA(error.GetNode(), "HttpResponse");
  // A std::string must not be built from a null pointer, so an absent parameter becomes an empty
  // text.
  return body != nullptr ? body : std::string();
}

}  // namespace OrvaInstaller
