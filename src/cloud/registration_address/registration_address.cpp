#include "cloud/registration_address/registration_address.h"

#include <fstream>
#include <memory>

#include "cloud/transport/client_limits.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"
#include "net/http/transport_factory.h"
#include "net/json/rest_json.h"

namespace OrvaInstaller {

constexpr std::size_t kMaxUnitFileSize = 16384;

namespace {

constexpr std::int32_t kStorageNodePort = 43239;

std::wstring AskLocalService(const std::string& path, std::int32_t port) {
  auto options = std::make_shared<Http::Curl::GlobalOptions>();
  options->SetVerifyHost(0);
  options->SetVerifyPeer(0);
  CloudTransport::ApplyClientLimits(*options);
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
  if (componentId == L"agentCore") return AskLocalService("/api/mms/registration", managementPort());
  if (componentId == L"storageNode") return AskLocalService("/api/qsn/registration", kStorageNodePort);
  throw Common::Error(COMMON_ERROR_LOCATION, 0x624E20, Common::GetLocalizedString(Common::Msg::InternalError));
}

std::wstring GetAgentRegistrationAddress(const std::wstring& componentId) {
  // The unit file's path is a value of the agent's settings library, which
  // this installer does not read yet: the service's default port is used.
  return GetAgentRegistrationAddress(componentId, [] { return MmsHelpers::ReadHttpServerPort(std::string()); });
}

}  // namespace OrvaInstaller

namespace MmsHelpers {

std::int32_t ReadHttpServerPort(const std::string& unitFilePath) {
  if (unitFilePath.empty()) return kDefaultHttpPort;
  std::ifstream file(unitFilePath, std::ios::binary | std::ios::ate);
  if (!file) return kDefaultHttpPort;
  const std::streamoff size = file.tellg();
  if (size < 0) return kDefaultHttpPort;
  if (static_cast<std::uint64_t>(size) > OrvaInstaller::kMaxUnitFileSize) {
    const std::string text = Common::Format("mms.unit is too big - {0}, it is suspicious. Using default value: {1}",
                                            static_cast<std::uint64_t>(size), kDefaultHttpPort);
    Logging::LogString(Logging::WARNING, nullptr, text);
    return kDefaultHttpPort;
  }
  file.seekg(0);
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t key = line.find("port:");
    if (key == std::string::npos) continue;
    std::size_t at = key + 5;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::int32_t port = 0;
    std::size_t digits = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9' && digits < 5) {
      port = port * 10 + (line[at++] - '0');
      ++digits;
    }
    if (digits > 0 && port > 0 && port <= 65535) return port;
  }
  return kDefaultHttpPort;
}

}  // namespace MmsHelpers
