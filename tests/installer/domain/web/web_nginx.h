#pragma once

// nginx serving a copy of the sample installation files (and whatever a test
// adds) over HTTPS with the samples' server certificate, logging every
// request, so that tests can count what each operation asked for.

#include <cstdint>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/peer_fixture.h"

namespace WebTest {

class WebNginx : public NetTest::Peer {
 public:
  // False when nginx or the sample set is missing or nginx does not start.
  TestSupport::PeerProblem Start();
  std::string HttpsUrl() const { return "https://127.0.0.1:" + std::to_string(httpsPort_); }
  std::string HttpUrl() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }
  std::string CaPath() const { return TestSupport::SamplesDir() + "/ca/ca.pem"; }
  std::string Www() const { return Prefix() + "/www"; }
  void Put(const std::string& name, const std::string& bytes) const;

  // The requests logged since the last call ("METHOD URI "RANGE" STATUS"),
  // waiting up to two seconds for at least `atLeast` of them, since nginx logs
  // a request only after its reply went out.
  // Every request so far as "<connection> <request on it> <TLS session resumed: r or .> <uri>".
  std::vector<std::string> ConnectionLog() const;
  std::vector<std::string> TakeRequests(std::size_t atLeast);

 private:
  std::uint16_t httpsPort_ = 0;
  std::uint16_t httpPort_ = 0;
  std::size_t taken_ = 0;
};

}  // namespace WebTest
