#pragma once

// The network halves of the cloud registration check. Every line they log
// goes to the default channel; credentials never do.

#include <optional>
#include <string>
#include <vector>

#include "cloud/vesk/vesk_api.h"
#include "installer/framework/accounts/account.h"
#include "net/proxy/http_proxy.h"

namespace OrvaInstaller {

// Labels "host:port (name)" of the cloud hosts that could not be reached.
struct UnreachableHosts {
  std::vector<std::string> critical;  // "web" and "backup_server"
  std::vector<std::string> other;
};

// The account server at `address` must be reachable, accept the credentials
// and give the account a role that may register a machine; then, unless the
// role needs no agent hosts, every host the account's agents use is tested
// and the unreachable ones are added to `unreachable` (as far as the test
// got, also when it raises). Raises 0x627566 (cause: the connection test's
// error), 0x640009, or the account client's errors.
void CheckByCredentials(const std::string& address, const Credentials& credentials,
                        const std::optional<Network::HttpProxy>& proxy, const Vesk::TlsOptions& tls,
                        UnreachableHosts& unreachable);

// Passes when one role may register a machine; else raises 0x640009.
void CheckAccessRights(const std::vector<std::string>& roles);

// The registration service under `address` + "/bc" must answer its
// authorization server metadata with a 2xx status; any failure raises
// 0x627566 with the failure (0x627565 for a status) as its cause.
void CheckDeviceFlow(const std::string& address, const std::optional<Network::HttpProxy>& proxy,
                     const Vesk::TlsOptions& tls);

}  // namespace OrvaInstaller
