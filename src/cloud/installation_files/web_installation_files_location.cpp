/*
 * Chooses the registration address and asks the account server there for the base URL of the
 * installation files. FindRegistrationAddress settles on one address by precedence, and
 * GetWebInstallationFilesLocation turns an address into a location. They fail differently: errors
 * from the installed agent's lookup leave the first, while the second logs a Common::Error and
 * returns an empty text.
 */
#include "cloud/installation_files/web_installation_files_location.h"

#include "core/i18n/resource_strings.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/operations/resolution/server_address.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

constexpr int kAccountServerPort = 443;

}  // namespace

std::string FindRegistrationAddress(const RegistrationAddressSources& sources) {
  std::string address;
  if (sources.optionGiven) {
    address = Common::WideToUtf8String(sources.option);
    Logging::LogString(Logging::INFORMATION, nullptr,
                       Common::Format("Try to get registration address from options. Address is:\n'{0}'",
                                      address.empty() ? "empty" : address));
  } else {
    if (sources.installedAgent) address = Common::WideToUtf8String(sources.installedAgent());
    Logging::LogString(Logging::INFORMATION, nullptr,
                       Common::Format("Try to get registration address from qms. Address is:\n'{0}'",
                                      address.empty() ? "empty" : address));
    // Filled in after the log line, so that line reports the agent's own answer and says "empty"
    // even when an injected address follows.
    if (address.empty()) address = sources.injected;
  }
  if (address.empty()) address = GetDefaultRegistrationAddress();
  Logging::LogMessage(nullptr, Common::Format(std::string("Use registration address:\n'{0}'"), address).c_str());
  return address;
}

std::wstring GetWebInstallationFilesLocation(const std::string& address, const Vesk::TlsOptions& tls) {
  try {
    Vesk::VeskApi api(Http::Endpoint{Vesk::NormalizeUrl(address), kAccountServerPort, false}, tls, std::nullopt);
    std::wstring location = Common::Utf8ToWString(api.GetInstallationFilesBaseUrl());
    // Without this resource the base URL is returned alone; an empty base URL stays empty, so the
    // path is never returned by itself.
    const wchar_t* path = Common::FindStringResource("WebInstallationFilesPath");
    // Appended as it is: a base URL ending in "/" keeps its slash.
    if (!location.empty() && path != nullptr) location += path;
    return location;
  } catch (const Common::Error& error) {
    // The whole chain: the transport's cause says why the server was not reached.
    Logging::LogMessage(
        nullptr, Common::Format(std::string("Failed to get installation files url:\n'{0}'"), error).c_str());
    return {};
  }
}

}  // namespace OrvaInstaller
