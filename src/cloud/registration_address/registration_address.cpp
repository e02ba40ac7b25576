/*
 * Asks a service on this machine over HTTP which address it is registered with. The component id
 * selects the path and port, and one shared helper sends the request and reduces the reply to a
 * single text. A transport error, a bad status or a malformed reply all end as an empty text,
 * while errors from finding the port pass through to the caller.
 */
#include "cloud/registration_address/registration_address.h"

#include <memory>

#include "agent/mms/mms_port.h"
#include "agent/mms/settings.h"
#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"
#include "net/http/transport_factory.h"
#include "net/json/rest_json.h"

namespace OrvaInstaller {

namespace {

constexpr std::int32_t kStorageNodePort = 43239;

std::wstring AskLocalService(const std::string& path, std::int32_t port) {
  auto options = std::make_shared<Http::Curl::GlobalOptions>();
  options->SetVerifyHost(0);
  options->SetVerifyPeer(0);
  Http::Curl::TransportComponent component(options);
  const std::unique_ptr<Http::Transport> transport =
      component.CreateTransport(Http::Endpoint{"http://localhost", port, false}, Http::BasicCredentials{});
  Http::Request request;
  request.path = path;
  Http::TransportResult result;
  try {
    result = transport->Get(request);
  } catch (const Common::Error&) {
    return std::wstring();
  }
  if (result.status < 200 || result.status > 299) return std::wstring();
  Json::Value parsed;
  std::string messages;
  if (!RestJson::Parse(std::string(result.body.begin(), result.body.end()), parsed, messages)) return std::wstring();
  // The const reference selects the const operator[], which yields null for an absent member
  // instead of inserting it.
  const Json::Value& reply = parsed;
  try {
    if (reply.isMember("uplink")) return Common::Utf8ToWString(reply["uplink"]["address"].asString());
    const std::string address = reply["address"].asString();
    if (address.empty()) return std::wstring();
    const std::int32_t replyPort = reply["port"].asInt();
    return Common::Utf8ToWString(address + ":" + std::to_string(replyPort));
  } catch (const Json::Exception&) {
    // A malformed reply counts as no answer.
    return std::wstring();
  }
}

}  // namespace

std::wstring GetAgentRegistrationAddress(const std::wstring& componentId, const ManagementPortSource& managementPort) {
  // The port source is called for this id alone, so a storage node query doesn't depend on the
  // agent's settings.
  if (componentId == L"agentCore") return AskLocalService("/api/mms/registration", managementPort());
  if (componentId == L"storageNode") return AskLocalService("/api/qsn/registration", kStorageNodePort);
  throw Common::Error(COMMON_ERROR_LOCATION, 0x624E20, Common::GetLocalizedString(Common::Msg::InternalError));
}

std::wstring GetAgentRegistrationAddress(const std::wstring& componentId) {
  return GetAgentRegistrationAddress(componentId, [] {
    // Stands before the release guard, so a failed initialisation is not followed by Deinitialize.
    // The port is read before the guard's destructor runs.
    Settings::EnsureInitialized();
    // Released on every way out of the read.
    struct SettingsRelease {
      ~SettingsRelease() { Settings::Deinitialize(); }
    } release;
    return static_cast<std::int32_t>(MmsHelpers::GetHttpServerPortNumber());
  });
}

}  // namespace OrvaInstaller
