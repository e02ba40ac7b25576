/*
 * Runs real servers as child processes for the network tests and makes the certificates they need.
 * A peer's Start checks its programs and hands Launch a function that picks ports and writes the
 * configuration; StartAndWait then spawns the program and polls until all its ports accept, it
 * ends, or time runs out. The prefix folder stays the same over repeated starts, while ports and
 * configuration are new each time. pid_ is the shared state: above zero, a child is left for Stop
 * to kill and reap.
 */
#include "support/peer_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/build_paths.h"
#include "support/spawn.h"

namespace NetTest {
namespace {

using TestSupport::FindProgram;
using TestSupport::RunProgram;

std::string Tools() { return TestSupport::SourceDir() + "/tools"; }

// Replaces every occurrence of each name, one pair after the other. The search goes on behind the
// inserted value, so a value that contains its own name cannot loop; a later pair does see the
// text earlier pairs inserted.
std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [name, value] : values) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
      text.replace(at, name.size(), value);
    }
  }
  return text;
}

// A completed connect shows that something listens on the port; the connection is closed again
// without sending a byte, so the server sees an empty one.
bool Accepts(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Output of an openssl pipeline step; empty on failure.
std::string OpensslOutput(const std::vector<std::string>& arguments) {
  const TestSupport::ProgramResult result = RunProgram(arguments);
  return result.Succeeded() ? result.output : std::string();
}

// Builds the pin in the form curl takes: the public key is cut out of the certificate, turned into
// DER, hashed with SHA-256 and written as base64. The steps pass files because the DER key and the
// digest are raw binary. A failed step gives an empty string.
std::string PinOf(const std::string& certificate) {
  TempFolder folder("orva-pin");
  const std::string key = folder.Path("key.der");
  const std::string digest = folder.Path("digest");
  const std::string openssl = FindProgram("openssl");
  if (!RunProgram({openssl, "x509", "-in", certificate, "-pubkey", "-noout", "-out", folder.Path("key.pem")})
           .Succeeded() ||
      !RunProgram({openssl, "pkey", "-pubin", "-in", folder.Path("key.pem"), "-outform", "DER", "-out", key})
           .Succeeded() ||
      !RunProgram({openssl, "dgst", "-sha256", "-binary", "-out", digest, key}).Succeeded()) {
    return {};
  }
  // -A keeps the base64 on one line without a line break, so it can be appended as it is; the 32
  // digest bytes give 44 characters.
  std::string base64 = OpensslOutput({openssl, "base64", "-A", "-in", digest});
  return base64.empty() ? std::string() : "sha256//" + base64;
}

}  // namespace

const TestCa& TestCa::Get() {
  // The static is set up once per process, also when threads meet here. A failure is kept as well:
  // later calls answer the same problem and do not try again.
  static const TestCa ca = [] {
    TestCa made;
    // Made in a side folder of the build folder and renamed, so a parallel
    // test process sees a whole CA or none.
    const std::string shared = TestSupport::BinaryDir() + "/tests/net-testca";
    // The folder appears under this name by one rename, so a single file in it stands for the
    // whole set. A CA found here needs neither openssl nor bash.
    if (std::filesystem::exists(shared + "/other.pem")) {
      made.folder_ = shared;
      return made;
    }
    if (PeerProblem missing = TestSupport::RequirePrograms({"openssl", "bash"})) {
      made.problem_ = missing;
      return made;
    }
    // The process id keeps parallel makers apart, and the shared parent folder keeps the rename
    // within one file system, where it is a single step.
    const std::string side = shared + ".making-" + std::to_string(::getpid());
    const std::vector<std::string> command = {FindProgram("bash"), Tools() + "/testca/make_ca.sh", side};
    const TestSupport::ProgramResult result = RunProgram(command);
    std::error_code error;
    if (!result.Succeeded()) {
      std::filesystem::remove_all(side, error);
      made.problem_ = {"openssl", "making the test CA failed: " + result.Describe(command)};
      return made;
    }
    // Renaming onto a folder that has content fails, so a CA other processes already use is never
    // replaced.
    std::filesystem::rename(side, shared, error);
    // Another process won the race: its CA is as good.
    if (error) std::filesystem::remove_all(side, error);
    made.folder_ = shared;
    return made;
  }();
  return ca;
}

// Asking for the problem makes the CA first if this process has not done so yet.
PeerProblem TestCa::Problem() { return Get().problem_; }

std::vector<std::uint8_t> TestCa::DerOf(const std::string& name) const {
  TempFolder folder("orva-der");
  const std::string out = folder.Path("cert.der");
  if (!RunProgram({FindProgram("openssl"), "x509", "-in", Folder() + "/" + name, "-outform", "DER", "-out", out})
           .Succeeded()) {
    return {};
  }
  const std::string bytes = ReadFile(out);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> TestCa::CaDer() const { return DerOf("ca.pem"); }
std::vector<std::uint8_t> TestCa::OtherDer() const { return DerOf("other.pem"); }
std::string TestCa::ServerPin() const { return PinOf(Folder() + "/server.pem"); }
std::string TestCa::OtherPin() const { return PinOf(OtherPem()); }

Peer::Peer() : prefix_("orva-peer") {}

// prefix_ is destroyed only after this body, so the child is gone before the folder it works in.
Peer::~Peer() { Stop(); }

// The port is the caller's choice, so another start could not move to a free one: ended is not
// looked at.
PeerProblem Peer::Launch(const std::string& peer, std::vector<std::string> arguments, std::uint16_t port) {
  bool ended = false;
  return StartAndWait(peer, std::move(arguments), {port}, ended);
}

PeerProblem Peer::Launch(const std::string& peer, const CommandMaker& makeCommand) {
  PeerProblem problem;
  for (int attempt = 0; attempt < kLaunchAttempts; ++attempt) {
    // Made anew for each attempt, so that the ports waited for and those in the configuration stay
    // the same ones.
    Command command = makeCommand();
    bool ended = false;
    problem = StartAndWait(peer, std::move(command.arguments), command.ports, ended);
    // Only a program that ended before listening may have lost a port; one
    // that is missing or hangs would do the same again.
    if (!ended) return problem;
  }
  // Reached only when every attempt ended early; the reason is that of the last one.
  problem.reason += " (" + std::to_string(kLaunchAttempts) + " starts on fresh ports)";
  return problem;
}

PeerProblem Peer::StartAndWait(const std::string& peer, std::vector<std::string> arguments,
                               const std::vector<std::uint16_t>& ports, bool& ended) {
  // The full path replaces the bare name, which also reaches programs in the sbin folders that
  // PATH may lack.
  arguments.front() = FindProgram(arguments.front());
  if (arguments.front().empty()) return {peer, "program not found on PATH"};
  pid_ = TestSupport::SpawnProgram(arguments);
  if (pid_ <= 0) return {peer, "cannot start " + arguments.front()};
  // A peer that ends is seen at once; a slow one (node on a busy machine
  // takes seconds) is given half a minute.
  // A peer with several ports may listen on some while it still tries to
  // bind another: it is up when all accept.
  std::string portList;
  for (std::uint16_t port : ports) portList += (portList.empty() ? "" : ", ") + std::to_string(port);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Counts the ports, from the front, that have accepted. With two ports, if only the first
  // accepts, this stays 1 and the next round asks the second alone.
  std::size_t accepting = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    while (accepting < ports.size() && Accepts(ports[accepting])) ++accepting;
    if (accepting == ports.size()) return {};
    int status = 0;
    // With WNOHANG the call returns 0 while the child runs and its id once it has ended and been
    // reaped. pid_ is then cleared, because the system may give that number to another process,
    // which Stop would kill.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      ended = true;
      return {peer, arguments.front() + " exited before listening on port " + portList + " (status " +
                        std::to_string(status) + ")"};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // ended stays false here, so Launch does not spend another thirty seconds on a program that
  // hangs.
  Stop();
  return {peer, "not listening on port " + portList + " after thirty seconds"};
}

void Peer::Stop() {
  // The guard matters beyond saving a call: kill with -1 signals every process the user may
  // signal, and with 0 the whole process group.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  // SIGKILL cannot be caught, so this wait is short; it reaps the child, which would otherwise
  // stay as a zombie.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

PeerProblem NginxPeer::Start() {
  if (PeerProblem missing = TestCa::Problem()) return missing;
  const TestCa& ca = TestCa::Get();
  for (const char* folder : {"/logs", "/tmp", "/www", "/www/noranges", "/certs"}) {
    std::filesystem::create_directories(Prefix() + folder);
  }
  // copy_file throws when the target exists, so Start can be called once per peer.
  for (const char* file : {"server-chain.pem", "server.key"}) {
    std::filesystem::copy_file(ca.Folder() + "/" + file, Prefix() + "/certs/" + file);
  }
  if (PeerProblem problem = Launch("nginx", [this] {
        httpsPort_ = FreePort();
        httpPort_ = FreePort();
        WriteFile(Prefix() + "/nginx.conf", Fill(ReadFile(Tools() + "/nginx/nginx.conf.in"),
                                                 {{"@PREFIX@", Prefix()},
                                                  {"@HTTPS_PORT@", std::to_string(httpsPort_)},
                                                  {"@HTTP_PORT@", std::to_string(httpPort_)}}));
        // -e names the error log on the command line, so errors from before the configuration is
        // read land there too, and the problem below can quote them.
        return Command{{"nginx", "-p", Prefix() + "/", "-c", Prefix() + "/nginx.conf", "-e",
                        Prefix() + "/logs/error.log"},
                       {httpsPort_, httpPort_}};
      })) {
    problem.reason += "; error log: " + ReadFile(Prefix() + "/logs/error.log");
    return problem;
  }
  return {};
}

PeerProblem SquidPeer::Start(const std::string& user, const std::string& password) {
  if (PeerProblem missing = TestSupport::RequirePrograms({"squid", "/usr/lib/squid/basic_ncsa_auth", "openssl"})) {
    // Reports squid as the peer and moves the missing program into the reason, since the helper's
    // path alone would not say which peer needs it.
    return {"squid", missing.peer + ": " + missing.reason};
  }
  WriteFile(Prefix() + "/hosts", "127.0.0.1 origin.test\n");
  // The password file holds a salted hash, not the password. The line break openssl prints is cut
  // off, as the file's line gets its own.
  std::string hash = OpensslOutput({FindProgram("openssl"), "passwd", "-apr1", password});
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) hash.pop_back();
  if (hash.empty()) return {"openssl", "openssl passwd -apr1 failed"};
  WriteFile(Prefix() + "/passwd", user + ":" + hash + "\n");
  return Launch("squid", [this] {
    port_ = FreePort();
    WriteFile(Prefix() + "/squid.conf", Fill(ReadFile(Tools() + "/proxy/squid.conf.in"),
                                             {{"@PREFIX@", Prefix()}, {"@PORT@", std::to_string(port_)}}));
    // Run as root, squid works as the user "proxy", which must write its folder.
    if (::geteuid() == 0) {
      // Comes after the configuration is written, so that file changes owner too. The iterator
      // lists what is inside the prefix but not the prefix itself, hence the separate chown after
      // the loop.
      if (const passwd* account = ::getpwnam("proxy")) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Prefix())) {
          [[maybe_unused]] int ignored = ::chown(entry.path().c_str(), account->pw_uid, account->pw_gid);
        }
        [[maybe_unused]] int ignored = ::chown(Prefix().c_str(), account->pw_uid, account->pw_gid);
      }
    }
    // -N keeps squid in the foreground; if it went to the background, the spawned process would
    // end and count as a failed start.
    return Command{{"squid", "-N", "-f", Prefix() + "/squid.conf"}, {port_}};
  });
}

bool SquidPeer::AccessLogHas(const std::string& text) const {
  // 500 rounds of 10 ms make the five seconds; the log is read afresh in each round.
  for (int i = 0; i < 500; ++i) {
    if (AccessLog().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

PeerProblem TinyproxyPeer::Start(const std::string& user, const std::string& password) {
  if (PeerProblem missing = TestSupport::RequirePrograms({"tinyproxy"})) return missing;
  // Capturing user and password by reference is fine: Launch calls the function only before it
  // returns.
  return Launch("tinyproxy", [&] {
    port_ = FreePort();
    WriteFile(Prefix() + "/tinyproxy.conf", Fill(ReadFile(Tools() + "/proxy/tinyproxy.conf.in"),
                                                  {{"@PORT@", std::to_string(port_)}, {"@USER@", user},
                                                   {"@PASSWORD@", password}}));
    // -d keeps tinyproxy in the foreground, so that pid_ is the server itself.
    return Command{{"tinyproxy", "-d", "-c", Prefix() + "/tinyproxy.conf"}, {port_}};
  });
}

}  // namespace NetTest
