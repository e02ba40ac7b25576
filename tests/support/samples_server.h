#pragma once

// nginx serving the sample installation files (build/samples/files) over
// HTTPS on 127.0.0.1 with the samples' test CA, byte ranges on, from
// tools/nginx/samples.conf.in; below "slow/" the same files are sent slowly
// after their first 128 KiB. Another folder of sets may be served in its place.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/build_paths.h"
#include "support/peer_fixture.h"

namespace TestSupport {

class SamplesServer : public NetTest::Peer {
 public:
  // Serves root (default: the sample installation files).
  PeerProblem Start(const std::string& root = TestSupport::SamplesDir() + "/files") {
    std::filesystem::create_directories(Prefix() + "/logs");
    std::filesystem::create_directories(Prefix() + "/tmp");
    return Launch("nginx", [&] {
      port_ = NetTest::FreePort();
      std::string config = NetTest::ReadFile(TestSupport::SourceDir() + "/tools/nginx/samples.conf.in");
      for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
               {"@PREFIX@", Prefix()},
               {"@PORT@", std::to_string(port_)},
               {"@ROOT@", root},
               {"@CA@", TestSupport::SamplesDir() + "/ca"}}) {
        for (std::size_t at = config.find(name); at != std::string::npos; at = config.find(name, at + value.size())) {
          config.replace(at, name.size(), value);
        }
      }
      NetTest::WriteFile(Prefix() + "/nginx.conf", config);
      return Command{{"nginx", "-p", Prefix() + "/", "-c", Prefix() + "/nginx.conf", "-e",
                      Prefix() + "/logs/error.log"},
                     {port_}};
    });
  }
  std::uint16_t Port() const { return port_; }
  // The requests served so far, one line each:
  // "<connection> <method> <uri> \"<range>\" <status>".
  std::string RequestLog() const { return NetTest::ReadFile(Prefix() + "/logs/requests.log"); }
  std::string Url(const std::string& host, const std::string& name) const {
    return "https://" + host + ":" + std::to_string(port_) + "/" + name;
  }

 private:
  std::uint16_t port_ = 0;
};

}  // namespace TestSupport
