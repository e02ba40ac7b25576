// Runs the orva-machine tool against a test machine.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "support/build_paths.h"
#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"
#include "support/signing_fixture.h"
#include "platform/security/cert_store.h"
#include "platform/msi/msi_install.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_data.h"

// POSIX leaves this declaration to the program; posix_spawn below needs it to hand the shell this
// process's environment.
extern char** environ;

using namespace Platform;
using namespace Platform::Win32;

namespace {

const std::string kTool = TestSupport::MachineProgram();

struct Result {
  // Stays -1 when the command could not be started or did not exit normally, a value no real exit
  // code can have.
  int exitCode = -1;
  std::string out;
};

// Makes one shell word of the argument, so that backslashes, spaces and parentheses reach the tool
// unchanged. A quote inside closes the word, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the tool through the shell and collects both output streams as one text, so error messages
// can be compared too. Input comes from /dev/null: a question the tool asks meets the end of input
// at once instead of hanging the test.
Result RunTool(const std::string& root, const std::vector<std::string>& args) {
  std::string command = Quote(kTool) + " --root " + Quote(root);
  for (const auto& arg : args) command += " " + Quote(arg);
  Result result;
  FILE* pipe = ::popen((command + " </dev/null 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  // Reads to the end before pclose, which waits for the command; a tool blocked on a full pipe
  // would never finish.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class MachineToolTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a tool that is not built gives
  // one clear message.
  void SetUp() override { ASSERT_TRUE(std::filesystem::exists(kTool)) << kTool << " is not built"; }
  TestMachine machine_;
};

// The steps run in order on one machine, each in a new process, so every query sees only what
// earlier steps stored on disk.
TEST_F(MachineToolTest, RegCommandsReadAndWriteTheMachine) {
  struct Step {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  };
  const std::string ok = "The operation completed successfully.\n";
  const std::string missing = "ERROR: The system was unable to find the specified registry key or value.\n";
  // The number 42 is listed as 0x2a, and a value added without /t becomes REG_SZ. The refused
  // "Bad" must not appear in the listing. A query for "num" finds "Num" but prints the name as it
  // was asked for. With /reg:32 the key lands under WOW6432Node, so the 64-bit view does not find
  // it.
  const std::vector<Step> steps = {
      {{"reg", "add", "HKLM\\SOFTWARE\\X", "/v", "Name", "/t", "REG_SZ", "/d", "text", "/f"}, 0, ok},
      {{"reg", "add", "HKLM\\SOFTWARE\\X", "/v", "Num", "/t", "REG_DWORD", "/d", "42", "/f"}, 0, ok},
      {{"reg", "add", "HKLM\\SOFTWARE\\X", "/v", "Multi", "/t", "REG_MULTI_SZ", "/d", "a\\0b", "/f"}, 0, ok},
      {{"reg", "add", "HKLM\\SOFTWARE\\X\\Sub", "/ve", "/d", "dflt", "/f"}, 0, ok},
      {{"reg", "add", "HKLM\\SOFTWARE\\X", "/v", "Bad", "/t", "REG_DWORD", "/d", "nope", "/f"}, 1,
       "ERROR: Invalid syntax.\nType \"orva-machine reg /?\" for usage.\n"},
      {{"reg", "query", "HKLM\\SOFTWARE\\X"},
       0,
       "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\X\n    Name    REG_SZ    text\n    Num    REG_DWORD    0x2a\n"
       "    Multi    REG_MULTI_SZ    a\\0b\n\nHKEY_LOCAL_MACHINE\\SOFTWARE\\X\\Sub\n"},
      {{"reg", "query", "HKLM\\SOFTWARE\\X", "/v", "num"}, 0,
       "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\X\n    num    REG_DWORD    0x2a\n\n"},
      {{"reg", "query", "HKLM\\SOFTWARE\\X\\Sub", "/ve"}, 0,
       "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\X\\Sub\n    (Default)    REG_SZ    dflt\n\n"},
      {{"reg", "query", "HKLM\\SOFTWARE\\X", "/v", "Nope"}, 1, missing},
      {{"reg", "add", "HKLM\\SOFTWARE\\X32", "/v", "W", "/d", "32", "/f", "/reg:32"}, 0, ok},
      {{"reg", "query", "HKLM\\SOFTWARE\\WOW6432Node\\X32", "/v", "W"}, 0,
       "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\X32\n    W    REG_SZ    32\n\n"},
      {{"reg", "query", "HKLM\\SOFTWARE\\X32", "/reg:64"}, 1, missing},
      {{"reg", "delete", "HKLM\\SOFTWARE\\X", "/v", "Num", "/f"}, 0, ok},
      {{"reg", "delete", "HKLM\\SOFTWARE\\X", "/v", "Num", "/f"}, 1, missing},
      {{"reg", "delete", "HKLM\\SOFTWARE\\X"}, 0,
       "Permanently delete the registry key HKEY_LOCAL_MACHINE\\SOFTWARE\\X (Yes/No)? "
       "The operation was canceled by the user.\n"},
      {{"reg", "query", "HKXX\\Nothing"}, 1, "ERROR: Invalid key name.\nType \"orva-machine reg /?\" for usage.\n"},
  };
  for (const auto& step : steps) {
    const Result result = RunTool(machine_.Root(), step.args);
    std::string shown;
    for (const auto& arg : step.args) shown += arg + " ";
    EXPECT_EQ(result.exitCode, step.exitCode) << shown;
    EXPECT_EQ(result.out, step.out) << shown;
  }
  // What the tool wrote, the library reads.
  HKEY key = nullptr;
  // The key is still there because the last delete had no /f: its question met the end of input,
  // which counts as a refusal, though the exit code is 0.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\X", 0, KEY_READ, &key), ERROR_SUCCESS);
  std::uint32_t type = 0;
  EXPECT_EQ(RegQueryValueEx(key, L"Name", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  RegCloseKey(key);
}

TEST_F(MachineToolTest, ExportAndImportThroughAFile) {
  const std::string file = machine_.Folder() + "/x.reg";
  EXPECT_EQ(RunTool(machine_.Root(), {"reg", "add", "HKCU\\Software\\T", "/v", "V", "/t", "REG_QWORD", "/d", "0x10", "/f"})
                .exitCode,
            0);
  EXPECT_EQ(RunTool(machine_.Root(), {"reg", "export", "HKCU\\Software\\T", file, "/y"}).exitCode, 0);
  // Without this delete the later query would succeed even if the import did nothing.
  EXPECT_EQ(RunTool(machine_.Root(), {"reg", "delete", "HKCU\\Software\\T", "/f"}).exitCode, 0);
  EXPECT_EQ(RunTool(machine_.Root(), {"reg", "import", file}).exitCode, 0);
  const Result query = RunTool(machine_.Root(), {"reg", "query", "HKCU\\Software\\T", "/v", "V"});
  EXPECT_EQ(query.out, "\nHKEY_CURRENT_USER\\Software\\T\n    V    REG_QWORD    0x10\n\n");
  struct stat info {};
  ASSERT_EQ(::stat((machine_.Root() + "/machine.db").c_str(), &info), 0);
  // The database must be readable and writable by its owner and closed to everyone else.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The fixture has already made a machine at its root, so init there must fail. The other two calls
// share one new path: the unknown profile must leave no machine behind, or the valid init after it
// would be refused.
TEST_F(MachineToolTest, InitRefusesAMachineThatExistsAndUnknownProfiles) {
  EXPECT_EQ(RunTool(machine_.Root(), {"init"}).exitCode, 1);
  EXPECT_EQ(RunTool(machine_.Folder() + "/other", {"init", "no-such-profile"}).exitCode, 1);
  const Result made = RunTool(machine_.Folder() + "/other", {"init", "win61-server"});
  EXPECT_EQ(made.exitCode, 0) << made.out;
}

// A shell loop runs the tool while this process writes through the library, both to the same key.
// The value names never collide, tool1 to tool12 against lib0 to lib59, so a lost write shows as a
// total below 72.
TEST_F(MachineToolTest, ToolAndLibraryWritingAtOnceLoseNothing) {
  constexpr int kToolWrites = 12, kLibraryWrites = 60;
  // Any failed tool run ends the loop with status 1, so a write that was refused is told apart
  // from one that was lost.
  std::string script = "for i in $(seq 1 " + std::to_string(kToolWrites) + "); do " + Quote(kTool) + " --root " +
                       Quote(machine_.Root()) +
                       " reg add 'HKLM\\SOFTWARE\\Shared' /v tool$i /t REG_DWORD /d $i /f >/dev/null || exit 1; done";
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  for (int i = 0; i < kLibraryWrites; ++i) {
    HKEY key = nullptr;
    // Creates the key or opens the one already there, since either side may get to it first.
    // Opening and closing it on each pass makes this step compete with the tool as well.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    const std::string data = DwordRegData(static_cast<std::uint32_t>(i));
    const std::wstring name = L"lib" + std::to_wstring(i);
    EXPECT_EQ(RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const std::uint8_t*>(data.data()), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  int status = 0;
  // The child must have ended before the values are counted, or its last writes could be missing
  // from the total.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Shared", 0, KEY_READ, &key), ERROR_SUCCESS);
  std::uint32_t values = 0;
  ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, static_cast<std::uint32_t>(kToolWrites + kLibraryWrites));
  RegCloseKey(key);
}

TEST_F(MachineToolTest, CertutilAddsAPemOrDerCertificateToAStore) {
  // Checked before Get() is dereferenced on the next line.
  ORVA_REQUIRE_PEER(SignTest::Fixtures::Problem());
  const SignTest::Fixtures& fixtures = *SignTest::Fixtures::Get();
  // Looks for a certificate with exactly these DER bytes. CertEnumCertificatesInStore frees the
  // context passed to it, so the loop runs on to the end after a match; leaving early would keep a
  // context that nobody frees.
  const auto storeHolds = [](const char* name, const std::vector<std::uint8_t>& der) {
    HCERTSTORE store = CertOpenSystemStoreLocalMachine(name, CERT_STORE_READONLY_FLAG);
    if (store == nullptr) return false;
    bool found = false;
    for (const CERT_CONTEXT* c = CertEnumCertificatesInStore(store, nullptr); c != nullptr;
         c = CertEnumCertificatesInStore(store, c)) {
      found = found || std::vector<std::uint8_t>(c->pbCertEncoded, c->pbCertEncoded + c->cbCertEncoded) == der;
    }
    CertCloseStore(store);
    return found;
  };
  const Result pem = RunTool(machine_.Root(), {"certutil", "-addstore", "ROOT", fixtures.CaPem()});
  EXPECT_EQ(pem.exitCode, 0) << pem.out;
  EXPECT_NE(pem.out.find("CertUtil: -addstore command completed successfully."), std::string::npos) << pem.out;
  // The file was PEM but the store is searched for DER, so this also proves the conversion.
  EXPECT_TRUE(storeHolds("ROOT", fixtures.CaDer()));

  const std::string der = machine_.Folder() + "/ca.cer";
  std::ofstream(der, std::ios::binary)
      .write(reinterpret_cast<const char*>(fixtures.CaDer().data()), static_cast<std::streamsize>(fixtures.CaDer().size()));
  EXPECT_EQ(RunTool(machine_.Root(), {"certutil", "-addstore", "CA", der}).exitCode, 0);
  EXPECT_TRUE(storeHolds("CA", fixtures.CaDer()));

  const std::string text = machine_.Folder() + "/not-a-certificate.txt";
  std::ofstream(text) << "hello\n";
  // A file that holds no certificate and a command with no file must both fail with 1.
  EXPECT_EQ(RunTool(machine_.Root(), {"certutil", "-addstore", "ROOT", text}).exitCode, 1);
  EXPECT_EQ(RunTool(machine_.Root(), {"certutil", "-addstore", "ROOT"}).exitCode, 1);
}

// Before the install the list is empty. Asking for Core alone leaves Tools unselected, and it must
// still be listed, as absent: the output covers the product's features, not just the installed
// ones.
TEST_F(MachineToolTest, ProductsListsTheRecordedProductsAndTheStatesOfTheirFeatures) {
  ORVA_REQUIRE_PEER(EngineTest::RequireV1AndV2());
  EXPECT_EQ(RunTool(machine_.Root(), {"products"}).out, "");
  ASSERT_EQ(MsiInstallProduct(EngineTest::Wide(EngineTest::V1()), L"ADDLOCAL=Core"), Win32::ERROR_SUCCESS);
  const Result listed = RunTool(machine_.Root(), {"products"});
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_EQ(listed.out, EngineTest::Narrow(EngineTest::kProductV1) +
                            "  Engine Fixture  1.0.0\n    Core  local\n    Tools  absent\n");
}

}  // namespace
