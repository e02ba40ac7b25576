#pragma once

// oidc-provider (tools/oidc/provider.mjs) as a device-flow authorisation
// server on 127.0.0.1: plain HTTP on a free port, or HTTPS with the test CA's
// server certificate on the port given (443 in a private network), below a
// path, with the test's own client and scope. Approve and Advance are the
// user's confirmation and the passing of time on the server's side.

#include <map>
#include <string>
#include <vector>

#include "net/http/transport_factory.h"
#include "support/build_paths.h"
#include "support/peer_fixture.h"

namespace TestSupport {

struct OidcOptions {
  int deviceCodeSeconds = 600;
  bool tls = false;
  std::uint16_t port = 0;  // 0: a free one
  std::string mount;       // "/bc"
  std::string clientId;    // empty: "installer"
  std::string scope;       // one more scope the server accepts
};

class OidcPeer : public NetTest::Peer {
 public:
  PeerProblem Start(const OidcOptions& options = {}) {
    if (FindProgram("node").empty()) return {"oidc-provider", "node is not installed"};
    if (options.tls) {
      if (PeerProblem problem = NetTest::TestCa::Problem()) return problem;
    }
    options_ = options;
    if (options.port != 0) {
      port_ = options.port;
      return Launch("oidc-provider", Arguments(), port_);
    }
    return Launch("oidc-provider", [this] {
      port_ = NetTest::FreePort();
      return Command{Arguments(), {port_}};
    });
  }
  // The issuer: scheme, host, the port unless it is the scheme's, the mount.
  std::string Url() const {
    const bool defaultPort = options_.tls ? port_ == 443 : port_ == 80;
    return std::string(options_.tls ? "https" : "http") + "://127.0.0.1" +
           (defaultPort ? "" : ":" + std::to_string(port_)) + options_.mount;
  }

  // The user's approval (or refusal) in the browser, through the test route;
  // the route's status.
  std::int32_t Approve(const std::string& userCode, bool deny = false) const {
    std::map<std::string, std::string> query = {{"user_code", userCode}};
    if (deny) query["deny"] = "1";
    return PostToTestRoute("/test/approve", std::move(query));
  }
  // Moves the server's clock on.
  std::int32_t Advance(int seconds) const {
    return PostToTestRoute("/test/advance", {{"seconds", std::to_string(seconds)}});
  }

 private:
  std::vector<std::string> Arguments() const {
    std::vector<std::string> arguments = {"node", SourceDir() + "/tools/oidc/provider.mjs", std::to_string(port_),
                                          std::to_string(options_.deviceCodeSeconds)};
    if (options_.tls) {
      const std::string ca = NetTest::TestCa::Get().Folder();
      arguments.insert(arguments.end(), {"--tls", ca + "/server.pem", ca + "/server.key"});
    }
    if (!options_.mount.empty()) arguments.insert(arguments.end(), {"--mount", options_.mount});
    if (!options_.clientId.empty()) arguments.insert(arguments.end(), {"--client", options_.clientId});
    if (!options_.scope.empty()) arguments.insert(arguments.end(), {"--scope", options_.scope});
    return arguments;
  }

  std::int32_t PostToTestRoute(const std::string& path, std::map<std::string, std::string> query) const {
    auto options = std::make_shared<Http::Curl::GlobalOptions>();
    if (options_.tls) options->SetCaBundlePath(NetTest::TestCa::Get().CaPem());
    auto transport = Http::Curl::TransportFactory(options).CreateTransport(Http::Endpoint{Url(), 0, false},
                                                                             Http::BasicCredentials{});
    Http::Request request;
    request.path = path;
    request.query = std::move(query);
    return transport->Post(request).status;
  }

  OidcOptions options_;
  std::uint16_t port_ = 0;
};

}  // namespace TestSupport
