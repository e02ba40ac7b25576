/*
 * Checks what a caller learns from a session handle on a package without running an installation:
 * properties, modes, feature and component states, conditions and the package's database. Each
 * test calls Open() once the machine is in the state the session should show, so the
 * installed-product test installs first. Requests such as MsiSetFeatureState are then read back
 * through the same handle as planned actions. The handle lives in session_, which TearDown closes
 * unless it is zero.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"
#include "platform/msi/msi_database.h"
#include "platform/msi/msi_install.h"

namespace {

using namespace Platform;
using namespace EngineTest;

// Turns a failed read into "<error>", so a test that expects empty text also proves that the call
// succeeded.
std::wstring GetProperty(MSIHANDLE session, const wchar_t* name) {
  wchar_t buffer[300] = {};
  std::uint32_t length = 300;
  if (MsiGetProperty(session, name, buffer, &length) != Win32::ERROR_SUCCESS) return L"<error>";
  return buffer;
}

class MsiInstallSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(PackageV1().problem);
  }
  // Zero stands for no open session. A test that closes the handle itself has to reset session_,
  // or it would be closed twice.
  void TearDown() override {
    if (session_ != 0) MsiCloseHandle(session_);
  }
  void Open() { ASSERT_EQ(MsiOpenPackage(Wide(V1()), session_), Win32::ERROR_SUCCESS); }

  TestMachine machine_;
  MSIHANDLE session_ = 0;
};

TEST_F(MsiInstallSessionTest, PackageNotInstalledShowsItsPropertiesAndAbsentFeatures) {
  Open();
  EXPECT_EQ(GetProperty(session_, L"ProductName"), L"Engine Fixture");
  EXPECT_EQ(GetProperty(session_, L"INSTALLDIR"), L"C:\\Program Files\\Engine Fixture\\");
  // A property without a value reads as empty text with success, not as an error.
  EXPECT_EQ(GetProperty(session_, L"Installed"), L"");
  EXPECT_FALSE(MsiGetMode(session_, Win32::MSIRUNMODE_MAINTENANCE));

  INSTALLSTATE installed = 0;
  INSTALLSTATE action = 0;
  ASSERT_EQ(MsiGetFeatureState(session_, L"Core", &installed, &action), Win32::ERROR_SUCCESS);
  EXPECT_EQ(installed, Win32::INSTALLSTATE_ABSENT);
  // Nothing has been requested yet, so there is no planned action, only the installed state.
  EXPECT_EQ(action, Win32::INSTALLSTATE_UNKNOWN);

  ASSERT_EQ(MsiSetFeatureState(session_, L"Core", Win32::INSTALLSTATE_LOCAL), Win32::ERROR_SUCCESS);
  ASSERT_EQ(MsiGetFeatureState(session_, L"Core", &installed, &action), Win32::ERROR_SUCCESS);
  EXPECT_EQ(action, Win32::INSTALLSTATE_LOCAL);
  // The component was never set directly: its action follows from the request for the feature
  // Core.
  ASSERT_EQ(MsiGetComponentState(session_, L"CoreComponent", &installed, &action), Win32::ERROR_SUCCESS);
  EXPECT_EQ(installed, Win32::INSTALLSTATE_ABSENT);
  EXPECT_EQ(action, Win32::INSTALLSTATE_LOCAL);
  // In condition syntax & is a feature's action, ! its installed state and $ a component's action;
  // 3 is local and 2 absent. With Core requested but not installed, all three comparisons hold.
  EXPECT_EQ(MsiEvaluateCondition(session_, L"&Core = 3 AND !Core = 2 AND $CoreComponent = 3"),
            Win32::MSICONDITION_TRUE);
}

TEST_F(MsiInstallSessionTest, InstalledProductShowsItsStates) {
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_SUCCESS);
  Open();
  EXPECT_TRUE(MsiGetMode(session_, Win32::MSIRUNMODE_MAINTENANCE));
  // Compared by length only. Both an unset property, with no characters, and "<error>", with
  // seven, would fail here.
  EXPECT_EQ(GetProperty(session_, L"Installed").size(), 8u);
  INSTALLSTATE installed = 0;
  INSTALLSTATE action = 0;
  ASSERT_EQ(MsiGetFeatureState(session_, L"Core", &installed, &action), Win32::ERROR_SUCCESS);
  EXPECT_EQ(installed, Win32::INSTALLSTATE_LOCAL);
  ASSERT_EQ(MsiGetFeatureState(session_, L"Tools", &installed, &action), Win32::ERROR_SUCCESS);
  EXPECT_EQ(installed, Win32::INSTALLSTATE_ABSENT);
  // The request changes only the planned action: the component below still reads as installed,
  // with absent as its action.
  ASSERT_EQ(MsiSetFeatureState(session_, L"Core", Win32::INSTALLSTATE_ABSENT), Win32::ERROR_SUCCESS);
  ASSERT_EQ(MsiGetComponentState(session_, L"CoreComponent", &installed, &action), Win32::ERROR_SUCCESS);
  EXPECT_EQ(installed, Win32::INSTALLSTATE_LOCAL);
  EXPECT_EQ(action, Win32::INSTALLSTATE_ABSENT);
}

TEST_F(MsiInstallSessionTest, PropertiesAndConditions) {
  Open();
  EXPECT_EQ(MsiSetProperty(session_, L"CHOICE", L"yes"), Win32::ERROR_SUCCESS);
  EXPECT_EQ(GetProperty(session_, L"CHOICE"), L"yes");
  wchar_t small[2] = {};
  std::uint32_t length = 2;
  // "yes" needs four characters with its terminator and the buffer has two. The length comes back
  // as 3, as it leaves the terminator out.
  EXPECT_EQ(MsiGetProperty(session_, L"CHOICE", small, &length), Win32::ERROR_MORE_DATA);
  EXPECT_EQ(length, 3u);
  struct Case {
    const wchar_t* condition;
    MSICONDITION result;
  };
  // A bare name is true when the property has a value. Empty and null conditions give NONE, which
  // callers can tell from true, and a comparison without its right side gives ERROR.
  const std::vector<Case> cases = {
      {L"CHOICE = \"yes\" AND ProductName", Win32::MSICONDITION_TRUE},
      {L"NOT CHOICE", Win32::MSICONDITION_FALSE},
      {L"VersionNT64 >= 600", Win32::MSICONDITION_TRUE},
      {L"", Win32::MSICONDITION_NONE},
      {nullptr, Win32::MSICONDITION_NONE},
      {L"CHOICE = ", Win32::MSICONDITION_ERROR},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(MsiEvaluateCondition(session_, test.condition), test.result)
        << (test.condition != nullptr ? Narrow(test.condition) : "null");
  }
  // Setting empty text clears a property; reading it afterwards still succeeds.
  EXPECT_EQ(MsiSetProperty(session_, L"CHOICE", L""), Win32::ERROR_SUCCESS);
  EXPECT_EQ(GetProperty(session_, L"CHOICE"), L"");
}

TEST_F(MsiInstallSessionTest, ActiveDatabaseAnswersQueriesAndOutlivesTheSession) {
  Open();
  // The database comes with a handle of its own, to be closed separately from the session.
  MSIHANDLE database = MsiGetActiveDatabase(session_);
  ASSERT_NE(database, 0u);
  ASSERT_EQ(MsiCloseHandle(session_), Win32::ERROR_SUCCESS);
  EXPECT_EQ(MsiCloseHandle(session_), Win32::ERROR_INVALID_HANDLE);
  // The handle is already closed, so TearDown must not see it.
  session_ = 0;
  MSIHANDLE view = 0;
  ASSERT_EQ(MsiDatabaseOpenView(database, L"SELECT `Feature` FROM `Feature`", view), Win32::ERROR_SUCCESS);
  ASSERT_EQ(MsiViewExecute(view, 0), Win32::ERROR_SUCCESS);
  MSIHANDLE record = 0;
  // One row is enough to show that the package can still be read after its session has gone.
  EXPECT_EQ(MsiViewFetch(view, record), Win32::ERROR_SUCCESS);
  MsiCloseHandle(record);
  MsiCloseHandle(view);
  MsiCloseHandle(database);
}

TEST_F(MsiInstallSessionTest, ErrorsOfSessionCalls) {
  MSIHANDLE ignored = 0;
  EXPECT_EQ(MsiOpenPackage(Wide(machine_.Folder() + "/missing.msi"), ignored),
            Win32::ERROR_INSTALL_PACKAGE_OPEN_FAILED);
  std::string garbage = machine_.Folder() + "/garbage.msi";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // package is opened. A file that exists but is no package gives INVALID, where a missing one
  // gives OPEN_FAILED.
  std::ofstream(garbage) << "no package";
  EXPECT_EQ(MsiOpenPackage(Wide(garbage), ignored), Win32::ERROR_INSTALL_PACKAGE_INVALID);
  EXPECT_EQ(ignored, 0u);

  Open();
  INSTALLSTATE installed = 0;
  INSTALLSTATE action = 0;
  EXPECT_EQ(MsiGetFeatureState(session_, L"Nope", &installed, &action), Win32::ERROR_UNKNOWN_FEATURE);
  EXPECT_EQ(MsiSetFeatureState(session_, L"Nope", Win32::INSTALLSTATE_LOCAL), Win32::ERROR_UNKNOWN_FEATURE);
  // Core exists, so it is the state that is refused here, not the feature.
  EXPECT_EQ(MsiSetFeatureState(session_, L"Core", 42), Win32::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MsiGetComponentState(session_, L"Nope", &installed, &action), Win32::ERROR_UNKNOWN_COMPONENT);
  EXPECT_EQ(MsiSetProperty(session_, L"", L"x"), Win32::ERROR_INVALID_PARAMETER);

  const MSIHANDLE notSession = 0xFFFFFF;
  // The handle is judged before the null arguments matter. The calls below that return no error
  // code answer with ERROR, false or zero instead.
  EXPECT_EQ(MsiGetProperty(notSession, L"X", nullptr, nullptr), Win32::ERROR_INVALID_HANDLE);
  EXPECT_EQ(MsiEvaluateCondition(notSession, L"1"), Win32::MSICONDITION_ERROR);
  EXPECT_FALSE(MsiGetMode(notSession, Win32::MSIRUNMODE_ROLLBACKENABLED));
  EXPECT_EQ(MsiGetActiveDatabase(notSession), 0u);
  // This handle is valid but of another kind, which a session call has to refuse as well.
  MSIHANDLE database = MsiGetActiveDatabase(session_);
  EXPECT_EQ(MsiGetProperty(database, L"X", nullptr, nullptr), Win32::ERROR_INVALID_HANDLE)
      << "a database is no session";
  MsiCloseHandle(database);
}

}  // namespace
