#include "support/build_paths.h"
#include "vsphere/vcsim_peer.h"
#include "vsphere/request_log.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

namespace VsphereTest {

NetTest::PeerProblem VcsimPeer::Start(const Options& options) {
  const std::string ready = Prefix() + "/ready";
  std::vector<std::string> arguments{TestSupport::VcsimProgram(), "-user", options.user, "-password", options.password,
                                     "-calls", Prefix() + "/calls.log", "-tmpdir", Prefix(), "-ready", ready};
  if (options.testCaCertificate) {
    if (NetTest::PeerProblem missing = NetTest::TestCa::Problem()) return missing;
    const NetTest::TestCa& ca = NetTest::TestCa::Get();
    arguments.insert(arguments.end(), {"-cert", ca.Folder() + "/server.pem", "-key", ca.Folder() + "/server.key"});
  }
  if (options.vcenter) arguments.push_back("-vcenter");
  if (const std::string log = RequestLogFile(); !log.empty())
    arguments.insert(arguments.end(), {"-requests", log, "-requests-tag", RunningTestName()});
  if (NetTest::PeerProblem problem = Launch("vcsim", [&] {
        port_ = NetTest::FreePort();
        std::vector<std::string> listening = arguments;
        listening.insert(listening.end(), {"-listen", Host()});
        return Command{std::move(listening), {port_}};
      })) {
    return problem;
  }
  // The port accepts before the simulator logs every call: it says when.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(ready)) {
    if (std::chrono::steady_clock::now() > deadline) return {"vcsim", "listening but not ready after thirty seconds"};
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

std::vector<std::string> VcsimPeer::Calls() const {
  std::istringstream lines(NetTest::ReadFile(Prefix() + "/calls.log"));
  std::vector<std::string> calls;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) calls.push_back(line);
  }
  return calls;
}

std::string Sha256FingerprintOf(const std::string& pemFile) {
  std::FILE* file = std::fopen(pemFile.c_str(), "r");
  if (file == nullptr) return {};
  X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  if (certificate == nullptr) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  X509_digest(certificate, EVP_sha256(), digest, &length);
  X509_free(certificate);
  std::string text;
  char pair[4];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : ":%02X", digest[i]);
    text += pair;
  }
  return text;
}

}  // namespace VsphereTest
