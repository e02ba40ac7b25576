// The built orva-setup under Xvfb never keeps a password a person types
// anywhere but where the system stores it. Distinctive passwords are typed
// into every password box the sample set lets a person reach: the
// registration page (credentials, checked against a server that is not
// there, then Back), the logon-account page (a local account of the machine
// with its password, checked and taken with Done, then installed with: the
// package gets it as its hidden property SERVICE_PASSWORD, shown masked in
// the log), the HTTP proxy page (checked through tinyproxy, then installed
// with), and the connection question's proxy panel (RETRY saves it as the
// installer's own proxy), and the proxy panel of the question that
// device-flow registration asks when its server is out of reach (RETRY
// stores it for the run and checks again). After the run ends, no file of
// the log folder (the packages' logs among them), the test's folder or the
// machine holds any of them, as UTF-8 or as UTF-16LE; the machine's database
// is read row by row (the account keeps a hash of its password) and the one
// value where the proxy password belongs (the installer's own proxy key,
// which the installed agent reads) is left out and checked to hold it.
//
// Not reachable on the sample set: the ESX host page (no ESX component),
// the enhanced-security and uninstall-password pages (no agent answers).

#include <signal.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/files_holding.h"
#include "app/x11/forms_on_xvfb.h"
#include "platform/security/accounts.h"
#include "support/free_port.h"
#include "support/peer_fixture.h"

namespace {

using namespace WizardOnXvfb;

constexpr char kRegistrationPassword[] = "pw-reg-page-7740";
constexpr char kLogonPassword[] = "pw-logon-page-2093";
constexpr char kProxyPageTypedPassword[] = "pw-proxy-page-4817";
constexpr char kPanelTypedPassword[] = "pw-retry-panel-3361";
constexpr char kDeviceFlowPanelPassword[] = "pw-device-flow-panel-5182";
constexpr char kTypedProxyUser[] = "agent";
// A local user of the emulated machine, made by the test with kLogonPassword.
constexpr char kLogonAccount[] = "svc-admin";

// The registration page (page-registration): "Use credentials", login, password.
constexpr Point kUseCredentials{kPageLeft + 32, 148};
constexpr Point kRegistrationLogin{kPageLeft + 128, 247};
constexpr Point kRegistrationPasswordBox{kPageLeft + 128, 286};
// The connection question's panel, below its link (dialog-retry-connection-proxy).
constexpr std::int32_t kPanelBox = 39, kPanelHost = 104, kPanelPort = 174, kPanelLogin = 244, kPanelPassword = 314,
                       kPanelButtons = 370;
constexpr std::int32_t kPanelBoxLeft = 32, kPanelTextLeft = 100, kRetryLeft = 112;

constexpr int kTypedRunCancelled = 0x39;  // 0x627539, cancelled

std::string Utf16Le(const std::string& text) {
  std::string wide;
  for (char c : text) wide += std::string{c, '\0'};
  return wide;
}

// The bytes hold the text as UTF-8 or as UTF-16LE.
bool Holds(const std::string& bytes, const std::string& text) {
  return bytes.find(text) != std::string::npos || bytes.find(Utf16Le(text)) != std::string::npos;
}

// The text as an SQL blob literal.
std::string BlobLiteral(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string literal = "x'";
  for (unsigned char c : bytes) literal += std::string{kDigits[c >> 4], kDigits[c & 0xF]};
  return literal + "'";
}

// The rows of the machine's database holding the text ("table #n"), the
// value "Password" of the installer's own proxy key left out.
std::vector<std::string> DatabaseRowsHolding(const std::string& path, const std::string& text) {
  std::vector<std::string> found;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return {"cannot open " + path};
  }
  const auto each = [&](const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      found.push_back("cannot read: " + sql);
      return;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) row(statement);
    sqlite3_finalize(statement);
  };
  // Where the proxy password belongs: HKLM\Software\Quorbel\Global\HttpProxy.
  std::int64_t proxyKey = -1;
  each("SELECT k.id FROM reg_keys k JOIN reg_keys p ON k.parent = p.id WHERE k.name = " +
           BlobLiteral(Utf16Le("HttpProxy")) + " AND p.name = " + BlobLiteral(Utf16Le("Global")),
       [&](sqlite3_stmt* row) { proxyKey = sqlite3_column_int64(row, 0); });
  std::vector<std::string> tables;
  each("SELECT name FROM sqlite_master WHERE type = 'table'",
       [&](sqlite3_stmt* row) { tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(row, 0))); });
  for (const std::string& table : tables) {
    int number = 0;
    each("SELECT * FROM \"" + table + "\"", [&](sqlite3_stmt* row) {
      ++number;
      std::vector<std::string> columns;
      std::string bytes;
      for (int column = 0; column < sqlite3_column_count(row); ++column) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(row, column));
        columns.emplace_back(data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(row, column)))
                                  : std::string());
        bytes += columns.back() + '\n';
      }
      // reg_values(id, key_id, name, ...): the proxy key's "Password".
      if (table == "reg_values" && sqlite3_column_int64(row, 1) == proxyKey && columns[2] == Utf16Le("Password")) return;
      if (Holds(bytes, text)) found.push_back(table + " #" + std::to_string(number));
    });
  }
  sqlite3_close(db);
  return found;
}

class TypedPasswordsOnXvfb : public FormsOnXvfb {
 protected:
  // Every file of the log folder, the test's folder and the machine (its
  // database row by row) that holds the password.
  std::vector<std::string> PlacesHolding(const std::string& password) {
    std::vector<std::string> places = TestSupport::FilesHolding(folder_.Path(), password);
    const std::string database = machine_.Root() + "/machine.db";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(machine_.Root())) {
      if (!entry.is_regular_file() || entry.path().string().starts_with(database)) continue;
      if (Holds(TestSupport::ReadFile(entry.path().string()), password)) places.push_back(entry.path().string());
    }
    for (const std::string& row : DatabaseRowsHolding(database, password)) places.push_back(database + ": " + row);
    return places;
  }

  // Shows the question's proxy panel with its link; the link's row, 0 when
  // there was no link or the panel did not show.
  std::int32_t ShowProxyPanel(std::uint32_t question) {
    const X11Test::WindowState collapsed = Client().State(question);
    std::vector<Point> link;
    const bool found = !WaitUntil(question, [&](const Platform::Image& shown) {
                          // The link, above the buttons (whose captions are drawn in its colour).
                          link = FindLinks(shown, 0, collapsed.width / 2, 60, collapsed.height - 60);
                          return !link.empty();
                        }).IsEmpty();
    if (!found) return 0;
    Click(question, link.front());
    const bool shown = !WaitUntil(question, [&](const Platform::Image& picture) {
                          return picture.Height() > collapsed.height;
                        }).IsEmpty();
    return shown ? link.front().y : 0;
  }
};

TEST_F(TypedPasswordsOnXvfb, PasswordsTypedIntoTheSettingsPagesReachNoFile) {
  const std::string account = kLogonAccount, accountPassword = kLogonPassword;
  ASSERT_EQ(Platform::AddLocalUser({account.begin(), account.end()}, {accountPassword.begin(), accountPassword.end()},
                                   {L"Administrators"}),
            0u);
  NetTest::TinyproxyPeer proxy;
  ORVA_REQUIRE_PEER(proxy.Start(kTypedProxyUser, kProxyPageTypedPassword));
  // A registration server nobody answers for: the credentials' check fails at once.
  const std::string cloud = "https://127.0.0.1:" + std::to_string(NetTest::FreePort());
  const std::uint32_t window = StartWizard({"--reg-token=tok-on-display", "--reg-address=" + cloud});
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  const std::vector<Point> change = OpenSummary(window);
  ASSERT_EQ(change.size(), 5u) << "components, registration, path, logon account, proxy\n" << Log();

  // Registration by credentials: checked, refused, then Back.
  Click(window, change[1]);
  ASSERT_FALSE(WaitForTitle(window, "page-registration").IsEmpty()) << Log();
  Click(window, kUseCredentials);
  ASSERT_TRUE(WaitUntilEnabled(window, kRegistrationPasswordBox));
  Retype(window, kRegistrationLogin, "reg-user");
  Retype(window, kRegistrationPasswordBox, kRegistrationPassword);
  ASSERT_TRUE(WaitUntilTyped(window, kRegistrationPasswordBox));
  const std::string failedCheck = "Operation 'CheckCloudRegistrationOperation' failed";
  const std::size_t failed = LogCount(failedCheck);
  Click(window, kLastButton);
  ASSERT_TRUE(WaitForLog(failedCheck, failed + 1)) << "the credentials were not checked\n" << Log();
  ASSERT_FALSE(WaitForTitle(window, "page-registration").IsEmpty()) << Log();
  Click(window, kBackButton);
  ASSERT_FALSE(WaitForTitle(window, "page-settings-summary").IsEmpty()) << "back from the registration page";

  // The service's logon account: the machine's user with its password,
  // checked by the page and taken with Done.
  Click(window, change[3]);
  ASSERT_FALSE(WaitForTitle(window, "page-logon-account").IsEmpty()) << Log();
  Click(window, kUseFollowingAccount);
  ASSERT_TRUE(WaitUntilEnabled(window, kAccountPassword));
  Retype(window, kAccountLogin, kLogonAccount);
  Retype(window, kAccountPassword, kLogonPassword);
  ASSERT_TRUE(WaitUntilTyped(window, kAccountPassword));
  Click(window, kLastButton);
  ASSERT_FALSE(WaitForTitle(window, "page-settings-summary").IsEmpty())
      << "the account was not taken\n" << Log();

  // The proxy, checked through tinyproxy and installed with.
  Click(window, change[4]);
  ASSERT_FALSE(WaitForTitle(window, "page-http-proxy-port").IsEmpty()) << Log();
  Click(window, kProxyPageUseProxy);
  ASSERT_TRUE(WaitUntilEnabled(window, kProxyPageHost));
  Retype(window, kProxyPageHost, "127.0.0.1");
  Retype(window, kProxyPagePort, std::to_string(proxy.Port()));
  Retype(window, kProxyPageLogin, kTypedProxyUser);
  Retype(window, kProxyPagePassword, kProxyPageTypedPassword);
  Click(window, kLastButton);
  ASSERT_FALSE(WaitForTitle(window, "page-settings-summary").IsEmpty()) << "the proxy was not taken\n" << Log();

  Click(window, kLastButton);  // Install, the bar's last button
  ASSERT_TRUE(WaitForPage(window, kCompletedPage)) << Log();
  Click(window, kCloseButton);
  EXPECT_EQ(WaitEnd(), 0) << Log();

  EXPECT_NE(Log().find("HTTP proxy: '127.0.0.1:" + std::to_string(proxy.Port()) + "'."), std::string::npos) << Log();
  // The package was given the account, its password hidden.
  for (const std::string& property : {"name: 'SERVICE_USER_NAME', value: '" + account + "'.",
                                      std::string("name: 'SERVICE_PASSWORD', value: '*****'.")}) {
    EXPECT_NE(Log().find(property), std::string::npos) << property << "\n" << Log();
  }
  for (const char* password : {kRegistrationPassword, kLogonPassword, kProxyPageTypedPassword}) {
    EXPECT_EQ(PlacesHolding(password), std::vector<std::string>{}) << password;
  }
}

TEST_F(TypedPasswordsOnXvfb, ThePasswordTypedIntoTheConnectionQuestionIsKeptOnlyInTheProxyKey) {
  // Installation files nobody serves: the connection question comes up.
  const std::uint32_t wizard = StartWizard({"--reg-token=tok-on-display", "--reg-address=https://cloud.test"},
                                           "https://127.0.0.1:" + std::to_string(NetTest::FreePort()) + "/files/");
  ASSERT_NE(wizard, 0u) << Log();
  const std::uint32_t question = WaitForQuestion(wizard);
  ASSERT_NE(question, 0u) << "no connection question\n" << Log();
  const std::int32_t y = ShowProxyPanel(question);
  ASSERT_GT(y, 0) << "the proxy settings never showed";

  Click(question, {kPanelBoxLeft, y + kPanelBox});
  ASSERT_TRUE(WaitUntilEnabled(question, {kPanelTextLeft, y + kPanelHost}));
  Retype(question, {kPanelTextLeft, y + kPanelHost}, "127.0.0.1");
  Retype(question, {kPanelTextLeft, y + kPanelPort}, std::to_string(NetTest::FreePort()));
  Retype(question, {kPanelTextLeft, y + kPanelLogin}, kTypedProxyUser);
  Retype(question, {kPanelTextLeft, y + kPanelPassword}, kPanelTypedPassword);
  ASSERT_TRUE(WaitUntilTyped(question, {kPanelTextLeft, y + kPanelPassword}));
  Click(question, {kRetryLeft, y + kPanelButtons});
  // The files are asked for again, through the proxy nobody serves: asked again.
  ASSERT_NE(WaitForQuestion(wizard, question), 0u) << "RETRY was not taken\n" << Log();

  ASSERT_EQ(::kill(ProgramPid(), SIGTERM), 0);
  EXPECT_EQ(WaitEnd(), kTypedRunCancelled) << Log();

  // The installer's own proxy key, as the installed agent reads it.
  const std::string key =
      TestSupport::RunProgram({TestSupport::MachineProgram(), "--root", machine_.Root(), "reg", "query",
                               "HKLM\\Software\\Quorbel\\Global\\HttpProxy"})
          .output;
  EXPECT_NE(key.find("Host    REG_SZ    127.0.0.1\n"), std::string::npos) << key;
  EXPECT_NE(key.find("Password    REG_SZ    " + std::string(kPanelTypedPassword) + "\n"), std::string::npos) << key;
  EXPECT_EQ(PlacesHolding(kPanelTypedPassword), std::vector<std::string>{});
  // The database is read: the key's host is found in it.
  EXPECT_FALSE(DatabaseRowsHolding(machine_.Root() + "/machine.db", "127.0.0.1").empty());
}

TEST_F(TypedPasswordsOnXvfb, ThePasswordTypedIntoTheDeviceFlowQuestionReachesNoFile) {
  // The registration server out of reach: Install asks about the connection.
  const std::string cloud = "https://127.0.0.1:" + std::to_string(NetTest::FreePort());
  const std::uint32_t wizard = StartWizard({"--registration=device-flow", "--reg-address=" + cloud});
  ASSERT_NE(wizard, 0u) << Log();
  ASSERT_TRUE(WaitForPage(wizard, kInstallPage)) << Log();
  Click(wizard, kInstallButton);
  const std::uint32_t question = WaitForQuestion(wizard);
  ASSERT_NE(question, 0u) << "no connection question\n" << Log();
  const std::int32_t y = ShowProxyPanel(question);
  ASSERT_GT(y, 0) << "the proxy settings never showed";

  Click(question, {kPanelBoxLeft, y + kPanelBox});
  Retype(question, {kPanelTextLeft, y + kPanelHost}, "127.0.0.1");
  Retype(question, {kPanelTextLeft, y + kPanelPort}, std::to_string(NetTest::FreePort()));
  Retype(question, {kPanelTextLeft, y + kPanelLogin}, kTypedProxyUser);
  Retype(question, {kPanelTextLeft, y + kPanelPassword}, kDeviceFlowPanelPassword);
  for (std::int32_t row : {kPanelHost, kPanelPassword}) {
    ASSERT_TRUE(WaitUntilTyped(question, {kPanelTextLeft, y + row})) << "nothing typed at " << row;
  }
  // RETRY, the first of three buttons.
  const std::string failedCheck = "Operation 'CheckCloudRegistrationOperation' failed";
  const std::size_t failed = LogCount(failedCheck);
  Click(question, {24 + (Client().State(question).width - 80) / 6, y + kPanelButtons});
  ASSERT_TRUE(WaitForLog(failedCheck, failed + 1)) << "RETRY was not taken\n" << Log();

  ASSERT_EQ(::kill(ProgramPid(), SIGTERM), 0);
  EXPECT_EQ(WaitEnd(), kTypedRunCancelled) << Log();
  EXPECT_EQ(PlacesHolding(kDeviceFlowPanelPassword), std::vector<std::string>{});
}

}  // namespace
