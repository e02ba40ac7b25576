#pragma once

// The client of the cloud account server: one blocking HTTPS exchange per
// call (two for GetUserRoles), JSON replies. Every failure is a
// Common::Error with a code of vesk_errors.h or the transport's error. The
// server's certificate and host name are verified against the CA bundle
// unless the caller turns that off; a client with credentials refuses any
// address that is not https. Nothing is logged.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/vesk/vesk_records.h"
#include "installer/framework/accounts/account.h"
#include "net/http/transport.h"
#include "net/proxy/http_proxy.h"

namespace Vesk {

// TLS of a client: verification is on unless skipVerification is set,
// against the bundle, or against the machine's CA and root stores when
// machineRoots is set.
struct TlsOptions {
  std::string caBundlePath;
  bool skipVerification = false;
  bool machineRoots = false;
};

class VeskApi {
 public:
  // Authenticates every request with the login and password.
  VeskApi(const Http::Endpoint& address, const OrvaInstaller::Credentials& credentials, const TlsOptions& tls,
          const std::optional<Network::HttpProxy>& proxy);
  // Anonymous.
  VeskApi(const Http::Endpoint& address, const TlsOptions& tls, const std::optional<Network::HttpProxy>& proxy);
  ~VeskApi();
  VeskApi(const VeskApi&) = delete;
  VeskApi& operator=(const VeskApi&) = delete;

  // The URL of the account's data centre; empty when the reply has none.
  std::string GetRegionalServer(const std::string& login);
  BackupConsoleAddress GetBackupConsoleAddress();
  // Empty when the reply names no installation files.
  std::string GetInstallationFilesBaseUrl();
  std::vector<std::string> GetUserRoles();
  std::vector<Host> GetHosts();

  // Raises the error of a status of 400 or more; lower statuses pass.
  static void CheckResponse(std::int32_t status, const std::string& body);

 private:
  std::string Send(const std::string& path, const std::map<std::string, std::string>& query, bool post);

  std::unique_ptr<Http::Transport> transport_;
};

}  // namespace Vesk
