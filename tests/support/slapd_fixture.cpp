/*
 * Fills in a configuration template, loads the entries into a new database with slapadd and then
 * launches slapd on it. Start() leaves the configuration, the password file and port_ behind, and
 * the other methods depend on them: Restart() launches again from the same files and port, and
 * Add() binds as the administrator with the stored password. A launch that fails is reported
 * together with slaptest's view of the configuration.
 */
#include "support/slapd_fixture.h"

#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <random>

#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/spawn.h"

namespace LdapTest {
namespace {

using TestSupport::FindProgram;
using TestSupport::ReadFile;
using TestSupport::RunProgram;
using TestSupport::WriteFile;

std::string Tools() { return TestSupport::SourceDir() + "/tools/slapd"; }

// The search resumes behind the inserted value, so a value that contains the placeholder is not
// expanded again and the loop ends.
std::string Fill(std::string text, const std::string& name, const std::string& value) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
    text.replace(at, name.size(), value);
  return text;
}

// An ldapi address carries the socket path in the place of a host name, so its slashes must be
// encoded: "/tmp/a" becomes "%2Ftmp%2Fa". The unsigned char keeps the isalnum argument and the
// table indexes in range.
std::string PercentEncode(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    }
  }
  return encoded;
}

std::string RandomPassword() {
  std::random_device device;
  std::string password;
  // The alphabet has 32 characters, a divisor of the generator's range, so each is equally likely.
  for (int i = 0; i < 24; ++i) password += "abcdefghijkmnpqrstuvwxyz23456789"[device() % 32];
  return password;
}

}  // namespace

SlapdPeer::SlapdPeer() = default;
SlapdPeer::~SlapdPeer() = default;

std::string SlapdPeer::TcpUri() const { return "ldap://127.0.0.1:" + std::to_string(port_); }

std::string SlapdPeer::LdapiUri() const { return "ldapi://" + PercentEncode(Prefix() + "/ldapi"); }

PeerProblem SlapdPeer::Start(const std::string& ldif) {
  // The old server must be gone before its database is deleted and reloaded below.
  Stop();
  if (PeerProblem missing = TestSupport::RequirePrograms({"slapd", "slapadd", "slaptest"})) {
    return {"slapd", missing.peer + ": " + missing.reason};
  }
  // sizeof "/ldapi" is 7 because it counts the terminating zero. With the 108 bytes Linux gives
  // sun_path, the prefix may have at most 101.
  if (Prefix().size() + sizeof "/ldapi" > sizeof(sockaddr_un{}.sun_path)) {
    return {"slapd", "the socket path under " + Prefix() + " is too long; use a shorter TMPDIR"};
  }
  std::error_code ignored;
  // Without this, a second Start() would load the base entries into a database that already holds
  // them.
  std::filesystem::remove_all(Prefix() + "/db", ignored);
  std::filesystem::create_directories(Prefix() + "/db");
  std::string config = ReadFile(Tools() + "/slapd.conf.in");
  config = Fill(config, "@DIR@", Prefix());
  config = Fill(config, "@TOOLS@", Tools());
  config = Fill(config, "@UID@", std::to_string(::getuid()));
  const std::string adminPassword = RandomPassword();
  config = Fill(config, "@ADMIN_PASSWORD@", adminPassword);
  WriteFile(Prefix() + "/slapd.conf", config);
  // No newline: ldapadd -y takes the file's bytes as the password.
  WriteFile(Prefix() + "/admin.password", adminPassword);
  WriteFile(Prefix() + "/base.ldif", Fill(ReadFile(Tools() + "/base.ldif.in"), "@USER_PASSWORD@", kUserPassword));
  if (!ldif.empty()) WriteFile(Prefix() + "/seed.ldif", ldif);

  const std::string conf = Prefix() + "/slapd.conf";
  // The base entries go first, because the caller's entries may sit beneath them.
  std::vector<std::string> files = {"base.ldif"};
  if (!ldif.empty()) files.push_back("seed.ldif");
  for (const std::string& file : files) {
    const std::vector<std::string> load = {FindProgram("slapadd"), "-q", "-f", conf, "-l", Prefix() + "/" + file};
    const TestSupport::ProgramResult loaded = RunProgram(load);
    if (!loaded.Succeeded()) return {"slapd", "loading " + file + " failed: " + loaded.Describe(load)};
  }
  return WithConfigurationCheck(Launch("slapd", [this] {
    // Must be set before Arguments() is called, which builds the TCP address from it.
    port_ = NetTest::FreePort();
    return Command{Arguments(), {port_}};
  }));
}

PeerProblem SlapdPeer::Restart() {
  // Nothing is reloaded, so entries added since Start() are still there.
  Stop();
  return WithConfigurationCheck(Launch("slapd", Arguments(), port_));
}

std::vector<std::string> SlapdPeer::Arguments() const {
  // Giving -d, even with level 0, keeps slapd in the foreground, so the launched process is the
  // server itself. Both addresses form one argument, separated by a space.
  return {"slapd", "-d", "0", "-f", Prefix() + "/slapd.conf", "-h", TcpUri() + "/ " + LdapiUri() + "/"};
}

PeerProblem SlapdPeer::WithConfigurationCheck(PeerProblem problem) const {
  // slaptest runs only after a failed launch; -u lets it check the configuration without opening
  // the database.
  if (!problem) return problem;
  const std::vector<std::string> check = {FindProgram("slaptest"), "-u", "-f", Prefix() + "/slapd.conf"};
  problem.reason += "; slaptest: " + RunProgram(check).Describe(check);
  return problem;
}

PeerProblem SlapdPeer::Add(const std::string& ldif) {
  if (PeerProblem missing = TestSupport::RequirePrograms({"ldapadd"})) return missing;
  WriteFile(Prefix() + "/add.ldif", ldif);
  const std::vector<std::string> add = {FindProgram("ldapadd"),
                                        "-x",
                                        "-H",
                                        LdapiUri(),
                                        "-D",
                                        "CN=Admin,DC=example,DC=test",
                                        "-y",
                                        Prefix() + "/admin.password",
                                        "-f",
                                        Prefix() + "/add.ldif"};
  // ldapadd stops at the first entry it cannot add, so after a failure the entries before it
  // remain in the directory.
  const TestSupport::ProgramResult added = RunProgram(add);
  if (!added.Succeeded()) return {"ldapadd", added.Describe(add)};
  return {};
}

}  // namespace LdapTest
