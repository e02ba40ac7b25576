/*
 * Runs the simulator as a child process for a test and reads certificate fingerprints for pinning.
 * Start builds the command line, launches the program on a free port and returns only once the
 * simulator has reported itself ready; from then on Calls can read the log it writes. The files
 * they share lie under the peer's prefix. The fingerprint functions do not need a running peer
 * object and report failure as an empty string.
 */
#include "support/build_paths.h"
#include "vsphere/vcsim_peer.h"
#include "vsphere/request_log.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

namespace VsphereTest {

// An empty problem means success. A missing test CA is reported before anything is launched.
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
  // The port is stored before Host() is used, because Host() builds its text from it. The
  // arguments are copied, so calling this again would give a fresh port and still a single
  // -listen.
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

// Reads the log afresh each time, so a test can compare the count before and after an action.
std::vector<std::string> VcsimPeer::Calls() const {
  std::istringstream lines(NetTest::ReadFile(Prefix() + "/calls.log"));
  std::vector<std::string> calls;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) calls.push_back(line);
  }
  return calls;
}

namespace {

std::string Sha256Fingerprint(X509* certificate) {
  // Large enough for any digest; SHA-256 fills 32 bytes, which become 95 characters with the
  // colons.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (X509_digest(certificate, EVP_sha256(), digest, &length) != 1) return {};
  std::string text;
  // Room for a colon, two hex digits and the terminating zero. The bytes 0A and FF give "0A:FF".
  char pair[4];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : ":%02X", digest[i]);
    text += pair;
  }
  return text;
}

}  // namespace

std::string Sha256FingerprintOf(const std::string& pemFile) {
  std::FILE* file = std::fopen(pemFile.c_str(), "r");
  if (file == nullptr) return {};
  X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  if (certificate == nullptr) return {};
  std::string text = Sha256Fingerprint(certificate);
  X509_free(certificate);
  return text;
}

std::string ServedSha256Fingerprint(const std::string& host) {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  if (context == nullptr) return {};
  BIO* connection = BIO_new_ssl_connect(context);
  std::string text;
  SSL* ssl = nullptr;
  if (connection != nullptr && BIO_set_conn_hostname(connection, host.c_str()) == 1 &&
      BIO_get_ssl(connection, &ssl) == 1 && BIO_do_connect(connection) == 1 && BIO_do_handshake(connection) == 1) {
    // This call returns a reference of its own, so it is freed here; ssl itself belongs to the BIO
    // chain and goes with it.
    if (X509* certificate = SSL_get1_peer_certificate(ssl)) {
      text = Sha256Fingerprint(certificate);
      X509_free(certificate);
    }
  }
  BIO_free_all(connection);
  SSL_CTX_free(context);
  return text;
}

}  // namespace VsphereTest
