/*
 * Proves step by step that an account can register a machine: a plain connection test, then the
 * role query, then the agent hosts. Each step relies on the one before, and a failure in the first
 * two ends the check. Failures of single hosts are collected in the caller's lists instead, and
 * the caller decides whether they matter.
 */
#include <algorithm>

#include "cloud/registration_check/cloud_checks.h"
#include "cloud/registration_check/registration_check_errors.h"
#include "cloud/registration_check/service_address.h"
#include "cloud/vesk/vesk_errors.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "installer/framework/connection/connection_check.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

// Given to each connection test separately, so the total time grows with the number of hosts that
// don't answer.
constexpr std::uint32_t kConnectionBudgetMs = 10000;

// Names are compared exactly, including case. An empty role list matches nothing, so
// CheckAccessRights rejects an account without roles.
bool AnyRoleOf(const std::vector<std::string>& roles, std::initializer_list<const char*> wanted) {
  return std::any_of(roles.begin(), roles.end(), [&](const std::string& role) {
    return std::any_of(wanted.begin(), wanted.end(), [&](const char* name) { return role == name; });
  });
}

std::string Join(const std::vector<std::string>& items) {
  std::string joined;
  // The separator is added only once there is text before it: "a" and "b" give "a, b".
  for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
  return joined;
}

// An absent proxy is passed on as a default-constructed HttpProxy, because CheckConnection takes a
// value and not an optional.
void TestConnection(const std::string& host, int port, const std::optional<Network::HttpProxy>& proxy) {
  EnterpriseInstaller::CheckConnection(host, port, proxy.value_or(Network::HttpProxy{}), kConnectionBudgetMs);
}

}  // namespace

void CheckAccessRights(const std::vector<std::string>& roles) {
  // One match is enough; further roles the list doesn't know do no harm.
  if (AnyRoleOf(roles, {"company_admin", "unit_admin", "backup_user", "protection_admin", "sync_share_user"})) return;
  throw Common::Error(COMMON_ERROR_LOCATION, Vesk::kReadOnlyAccount,
                      Common::GetLocalizedString(Common::Msg::VeskReadOnlyAccount));
}

void CheckByCredentials(const std::string& address, const Credentials& credentials,
                        const std::optional<Network::HttpProxy>& proxy, const Vesk::TlsOptions& tls,
                        UnreachableHosts& unreachable) {
  // The test and the requests go where the URL says, 443 unless it names a port.
  const std::string url = Vesk::NormalizeUrl(address);
  const ServiceAddress target = ParseServiceAddress(url, kCloudPort);
  const Http::Endpoint server{url, target.port, false};
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("host: '{0}', port: '{1}'.", url, target.port));
  try {
    // Runs before the account client is used, so an unreachable server is reported with its URL
    // and port, and the original error is kept as the cause.
    TestConnection(target.host, target.port, proxy);
  } catch (const Common::Error& error) {
    Common::Error failure(
        COMMON_ERROR_LOCATION, kCloudCannotConnectCode,
        Common::Format(Common::GetLocalizedString(Common::Msg::CloudCannotConnect), url, target.port).c_str());
    throw failure.SetCause(error);
  }

  Vesk::VeskApi api(server, credentials, tls, proxy);
  const std::vector<std::string> roles = api.GetUserRoles();
  Logging::LogString(Logging::INFORMATION, nullptr, "User roles: " + Join(roles));
  Logging::LogString(Logging::INFORMATION, nullptr, "Checking access rights...");
  CheckAccessRights(roles);
  // Administrators and file-sync users register no backup agent of their own.
  if (AnyRoleOf(roles, {"company_admin", "unit_admin", "sync_share_user"})) return;

  Logging::LogString(Logging::INFORMATION, nullptr, "Checking connection to hosts in cloud...");
  for (const Vesk::Host& host : api.GetHosts()) {
    const std::string label = Common::Format("{0}:{1} ({2})", host.host, host.port, host.name);
    Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("host: '{0}'.", label));
    try {
      TestConnection(host.host, host.port, proxy);
    } catch (const Common::Error&) {
      // The role name alone decides how serious the failure is; address and port play no part.
      if (host.name == "web" || host.name == "backup_server") {
        Logging::LogString(Logging::INFORMATION, nullptr,
                           Common::Format("Connection to '{0}' is not available. It's critical.", label));
        unreachable.critical.push_back(label);
      } else {
        Logging::LogString(Logging::INFORMATION, nullptr,
                           Common::Format("Connection to '{0}' is not available.", label));
        unreachable.other.push_back(label);
      }
    }
  }
}

}  // namespace OrvaInstaller
