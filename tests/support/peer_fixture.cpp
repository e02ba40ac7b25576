#include "peer_fixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace NetTest {
namespace {

std::string Tools() { return std::string(ORVA_SOURCE_DIR) + "/tools"; }

std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [name, value] : values) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
      text.replace(at, name.size(), value);
    }
  }
  return text;
}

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

pid_t Spawn(const std::vector<std::string>& arguments, bool quiet) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::vector<std::uint8_t> DerOf(const std::string& pem) {
  TempFolder folder;
  const std::string out = folder.Path() + "/cert.der";
  if (!Run({"/usr/bin/openssl", "x509", "-in", pem, "-outform", "DER", "-out", out})) return {};
  const std::string bytes = ReadFile(out);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::string PinOf(const std::string& certificate) {
  TempFolder folder;
  const std::string out = folder.Path() + "/pin";
  const std::string script = "openssl x509 -in '" + certificate +
                             "' -pubkey -noout | openssl pkey -pubin -outform DER | openssl dgst -sha256 -binary | "
                             "openssl base64 -A > '" + out + "'";
  if (!Run({"/bin/sh", "-c", script})) return {};
  return "sha256//" + ReadFile(out);
}

}  // namespace

std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  std::uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

bool ProgramExists(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool Run(const std::vector<std::string>& arguments) {
  const pid_t pid = Spawn(arguments, true);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TempFolder::TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/orva-net-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

const TestCa* TestCa::Get() {
  static TestCa* ca = [] {
    auto* made = new TestCa;
    made->folder_ = made->scratch_.Path() + "/ca";
#ifdef ORVA_BINARY_DIR
    // Made in a side folder and renamed, so a parallel test process sees a
    // whole CA or none.
    const std::string shared = std::string(ORVA_BINARY_DIR) + "/tests/net-testca";
    if (std::filesystem::exists(shared + "/other.pem")) {
      made->folder_ = shared;
      return made;
    }
#endif
    if (!ProgramExists("/usr/bin/openssl") ||
        !Run({"/bin/bash", Tools() + "/testca/make_ca.sh", made->folder_})) {
      delete made;
      return static_cast<TestCa*>(nullptr);
    }
#ifdef ORVA_BINARY_DIR
    std::error_code error;
    std::filesystem::rename(made->folder_, shared, error);
    if (!error || std::filesystem::exists(shared + "/other.pem")) made->folder_ = shared;
#endif
    return made;
  }();
  return ca;
}

std::vector<std::uint8_t> TestCa::CaDer() const { return DerOf(CaPem()); }
std::vector<std::uint8_t> TestCa::OtherDer() const { return DerOf(OtherPem()); }
std::string TestCa::ServerPin() const { return PinOf(Folder() + "/server.pem"); }
std::string TestCa::OtherPin() const { return PinOf(OtherPem()); }

Peer::~Peer() { Stop(); }

bool Peer::Launch(const std::vector<std::string>& arguments, std::uint16_t port) {
  pid_ = Spawn(arguments, true);
  if (pid_ <= 0) return false;
  for (int i = 0; i < 500; ++i) {
    if (Accepts(port)) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Stop();
  return false;
}

void Peer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool NginxPeer::Start() {
  const TestCa* ca = TestCa::Get();
  if (ca == nullptr || !ProgramExists("/usr/sbin/nginx")) return false;
  for (const char* folder : {"/logs", "/tmp", "/www", "/www/noranges", "/certs"}) {
    std::filesystem::create_directories(Prefix() + folder);
  }
  for (const char* file : {"server-chain.pem", "server.key"}) {
    std::filesystem::copy_file(ca->Folder() + "/" + file, Prefix() + "/certs/" + file);
  }
  httpsPort_ = FreePort();
  httpPort_ = FreePort();
  const std::string config = Fill(ReadFile(Tools() + "/nginx/nginx.conf.in"),
                                  {{"@PREFIX@", Prefix()},
                                   {"@HTTPS_PORT@", std::to_string(httpsPort_)},
                                   {"@HTTP_PORT@", std::to_string(httpPort_)}});
  WriteFile(Prefix() + "/nginx.conf", config);
  return Launch({"/usr/sbin/nginx", "-p", Prefix() + "/", "-c", Prefix() + "/nginx.conf", "-e",
                 Prefix() + "/logs/error.log"},
                httpsPort_) &&
         [this] {
           for (int i = 0; i < 500 && !Accepts(httpPort_); ++i) {
             std::this_thread::sleep_for(std::chrono::milliseconds(10));
           }
           return Accepts(httpPort_);
         }();
}

bool SquidPeer::Start(const std::string& user, const std::string& password) {
  if (!ProgramExists("/usr/sbin/squid") || !ProgramExists("/usr/lib/squid/basic_ncsa_auth") ||
      !ProgramExists("/usr/bin/openssl")) {
    return false;
  }
  port_ = FreePort();
  WriteFile(Prefix() + "/hosts", "127.0.0.1 origin.test\n");
  const std::string hashFile = Prefix() + "/hash";
  if (!Run({"/bin/sh", "-c", "openssl passwd -apr1 \"$0\" > \"$1\"", password, hashFile})) return false;
  std::string hash = ReadFile(hashFile);
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) hash.pop_back();
  WriteFile(Prefix() + "/passwd", user + ":" + hash + "\n");
  WriteFile(Prefix() + "/squid.conf",
            Fill(ReadFile(Tools() + "/proxy/squid.conf.in"), {{"@PREFIX@", Prefix()}, {"@PORT@", std::to_string(port_)}}));
  // Run as root, squid works as the user "proxy", which must write its folder.
  if (::geteuid() == 0) {
    if (const passwd* account = ::getpwnam("proxy")) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(Prefix())) {
        [[maybe_unused]] int ignored = ::chown(entry.path().c_str(), account->pw_uid, account->pw_gid);
      }
      [[maybe_unused]] int ignored = ::chown(Prefix().c_str(), account->pw_uid, account->pw_gid);
    }
  }
  return Launch({"/usr/sbin/squid", "-N", "-f", Prefix() + "/squid.conf"}, port_);
}

bool SquidPeer::AccessLogHas(const std::string& text) const {
  for (int i = 0; i < 500; ++i) {
    if (AccessLog().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool TinyproxyPeer::Start(const std::string& user, const std::string& password) {
  if (!ProgramExists("/usr/bin/tinyproxy")) return false;
  port_ = FreePort();
  WriteFile(Prefix() + "/tinyproxy.conf", Fill(ReadFile(Tools() + "/proxy/tinyproxy.conf.in"),
                                                {{"@PORT@", std::to_string(port_)}, {"@USER@", user},
                                                 {"@PASSWORD@", password}}));
  return Launch({"/usr/bin/tinyproxy", "-d", "-c", Prefix() + "/tinyproxy.conf"}, port_);
}

}  // namespace NetTest
