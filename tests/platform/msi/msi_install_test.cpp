/*
 * Runs whole installations, changes, upgrades and removals of small fixture packages on a test
 * machine, then checks the result from outside: the installer's query calls, the registry, the
 * files and the cached packages. Tests go through MsiInstallProduct, mostly by way of Install(),
 * and Host() maps a Windows path to the file that is read back. State builds up on one machine
 * within a test, so the order of runs matters; tables whose cases must each be a first
 * installation make a new TestMachine per case. Failure tests check that earlier files come back
 * and that no product record stays. Variant packages are made by PackagePath with SQL changes, or
 * by command-line tools where the cabinet itself has to differ.
 */
#include "platform/msi/msi_install.h"

#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>

#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"
#include "platform/files/drive_map.h"
#include "platform/registry/registry.h"

namespace {

using namespace Platform;
using namespace EngineTest;
namespace fs = std::filesystem;

// Gives "<error>" for any failure, an unknown product included, so one comparison covers both the
// result code and the value.
std::wstring ProductInfo(const wchar_t* product, const wchar_t* property) {
  wchar_t buffer[512] = {};
  std::uint32_t length = 512;
  if (MsiGetProductInfo(product, property, buffer, &length) != Win32::ERROR_SUCCESS) return L"<error>";
  return buffer;
}

// Opens the key for reading only, so that asking never creates it. Any failure to open counts as
// absent.
bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, Win32::KEY_READ, &key) != Win32::ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Holds the machine that a test's runs share. Both package versions are required up front, even
// for tests that use only one.
class MsiInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(RequireV1AndV2());
  }

  // Takes a host path, as V1() and PackagePath give; tests of Windows paths call MsiInstallProduct
  // directly.
  std::uint32_t Install(const std::string& package, const std::wstring& commandLine) {
    return MsiInstallProduct(Wide(package), commandLine);
  }

  TestMachine machine_;
};

TEST_F(MsiInstallTest, InstallsAllFeaturesAndRecordsTheProduct) {
  ASSERT_EQ(Install(V1(), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);

  // An installed product answers DEFAULT while its installed features answer LOCAL; the two
  // queries use different states for "present".
  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_DEFAULT);
  EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Core"), Win32::INSTALLSTATE_LOCAL);
  EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Tools"), Win32::INSTALLSTATE_LOCAL);
  // A feature the product does not have is UNKNOWN. ABSENT is kept for one that it has but that is
  // not installed.
  EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Nope"), Win32::INSTALLSTATE_UNKNOWN);
  EXPECT_EQ(ProductInfo(kProductV1, L"VersionString"), L"1.0.0");
  EXPECT_EQ(ProductInfo(kProductV1, L"InstalledProductName"), L"Engine Fixture");
  EXPECT_EQ(ProductInfo(kProductV1, L"Publisher"), L"Fixture Maker");
  EXPECT_EQ(ProductInfo(kProductV1, L"Language"), L"1033");
  EXPECT_EQ(ProductInfo(kProductV1, L"VersionMajor"), L"1");
  EXPECT_EQ(ProductInfo(kProductV1, L"UpgradeCode"), kUpgradeCode);
  // The date depends on the day of the run, so only its length is checked: eight characters, one
  // more than "<error>".
  EXPECT_EQ(ProductInfo(kProductV1, L"InstallDate").size(), 8u);
  std::wstring localPackage = ProductInfo(kProductV1, L"LocalPackage");
  // rfind with position 0 can match only at the start, so this asks whether the path begins with
  // the installer's cache folder.
  EXPECT_EQ(localPackage.rfind(L"C:\\Windows\\Installer\\", 0), 0u) << Narrow(localPackage);
  // The cached package is a byte-for-byte copy of the one installed.
  EXPECT_EQ(ReadFile(Host(localPackage)), ReadFile(V1()));

  EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), CoreBytes("1.0.0"));
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"data.bin")), DataBytes("1.0.0"));
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"tools\\tool.txt")), ToolBytes("1.0.0"));

  wchar_t path[300] = {};
  std::uint32_t length = 300;
  // The answer is the component's key file with its full path, not just the folder.
  EXPECT_EQ(MsiGetComponentPath(kProductV1, L"{1A2B3C4D-5E6F-4071-8293-A4B5C6D7E8F9}", path, &length),
            Win32::INSTALLSTATE_LOCAL);
  EXPECT_EQ(std::wstring(path), kInstallDir + L"core.txt");

  // A product code in braces has 38 characters, plus the terminator.
  wchar_t code[39] = {};
  EXPECT_EQ(MsiEnumProducts(0, code), Win32::ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(code), kProductV1);
  // Index 1 being past the end proves that exactly one product is recorded.
  EXPECT_EQ(MsiEnumProducts(1, code), Win32::ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(MsiEnumRelatedProducts(kUpgradeCode, 0, 0, code), Win32::ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(code), kProductV1);
  wchar_t feature[39] = {};
  wchar_t parent[39] = {};
  // Indexes start at zero, so 1 is the second feature and 2 is past the end.
  EXPECT_EQ(MsiEnumFeatures(kProductV1, 1, feature, parent), Win32::ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(feature), L"Tools");
  EXPECT_EQ(MsiEnumFeatures(kProductV1, 2, feature, parent), Win32::ERROR_NO_MORE_ITEMS);

  // The Uninstall key carries the product code as written, braces and all. The Installer keys
  // below use its packed form, without braces or hyphens and with the digits reordered.
  EXPECT_TRUE(KeyExists(std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kProductV1));
  EXPECT_TRUE(KeyExists(L"SOFTWARE\\Classes\\Installer\\Products\\D3C2B1A6F5E416042837495A6B7C8D9E"));
  EXPECT_TRUE(KeyExists(L"SOFTWARE\\Classes\\Installer\\UpgradeCodes\\B3C2E1D595A47684A9B8C7D6E5F4A3B2"));
  EXPECT_TRUE(
      KeyExists(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products\\"
                L"D3C2B1A6F5E416042837495A6B7C8D9E\\InstallProperties"));
}

// Tools lies above the default install level: an empty command line leaves it out, while raising
// the level to 2 or naming it brings it in.
TEST_F(MsiInstallTest, FirstInstallWithoutAddLocalTakesTheDefaultLevel) {
  struct Case {
    std::wstring commandLine;
    INSTALLSTATE tools;
  };
  const std::vector<Case> cases = {
      {L"", Win32::INSTALLSTATE_ABSENT},
      {L"INSTALLLEVEL=2", Win32::INSTALLSTATE_LOCAL},
      {L"ADDLOCAL=Tools", Win32::INSTALLSTATE_LOCAL},
  };
  for (const Case& test : cases) {
    // Hides the fixture's machine_, so that every case is a first installation and not maintenance
    // of the previous one.
    TestMachine machine;
    ASSERT_EQ(Install(V1(), test.commandLine), Win32::ERROR_SUCCESS) << Narrow(test.commandLine);
    EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Tools"), test.tools) << Narrow(test.commandLine);
    // The file on disk has to agree with the recorded state, in both directions.
    EXPECT_EQ(fs::exists(Host(kInstallDir + L"tools\\tool.txt")), test.tools == Win32::INSTALLSTATE_LOCAL);
  }
}

TEST_F(MsiInstallTest, InstallDirOnTheCommandLineMovesTheFiles) {
  // The quotes keep the space inside the value; without them it would end at "Other".
  ASSERT_EQ(Install(V1(), L"INSTALLDIR=\"C:\\Other Place\""), Win32::ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(Host(L"C:\\Other Place\\core.txt")), CoreBytes("1.0.0"));
  EXPECT_FALSE(fs::exists(Host(kInstallDir)));
  // The folder was given without a closing backslash and is recorded with one.
  EXPECT_EQ(ProductInfo(kProductV1, L"InstallLocation"), L"C:\\Other Place\\");
  // Maintenance keeps the folder of the first installation.
  ASSERT_EQ(Install(V1(), L"ADDLOCAL=Tools INSTALLDIR=C:\\Elsewhere"), Win32::ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(Host(L"C:\\Other Place\\core.txt")), CoreBytes("1.0.0"));
  // The second INSTALLDIR is ignored without an error, and the added feature's file joins the
  // first folder.
  EXPECT_FALSE(fs::exists(Host(L"C:\\Elsewhere")));
  EXPECT_EQ(ReadFile(Host(L"C:\\Other Place\\tools\\tool.txt")), ToolBytes("1.0.0"));
}

TEST_F(MsiInstallTest, MaintenanceRemovesAndAddsOneFeature) {
  ASSERT_EQ(Install(V1(), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  ASSERT_EQ(Install(V1(), L"REMOVE=Tools"), Win32::ERROR_SUCCESS);
  // The product stays installed as long as a feature is left. Compare
  // RemovingTheLastFeatureUninstalls, where none is.
  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_DEFAULT);
  EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Tools"), Win32::INSTALLSTATE_ABSENT);
  EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Core"), Win32::INSTALLSTATE_LOCAL);
  EXPECT_FALSE(fs::exists(Host(kInstallDir + L"tools\\tool.txt")));
  EXPECT_FALSE(fs::exists(Host(kInstallDir + L"tools"))) << "the emptied folder it made goes too";
  EXPECT_TRUE(fs::exists(Host(kInstallDir + L"core.txt")));

  // The feature can come back from the same package after its removal, with its folder made anew.
  ASSERT_EQ(Install(V1(), L"ADDLOCAL=Tools"), Win32::ERROR_SUCCESS);
  EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Tools"), Win32::INSTALLSTATE_LOCAL);
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"tools\\tool.txt")), ToolBytes("1.0.0"));
}

TEST_F(MsiInstallTest, ReinstallRepairsAChangedFile) {
  ASSERT_EQ(Install(V1(), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  // The file still exists but with other content, so a run that checked only for its presence
  // would leave it damaged.
  std::ofstream(Host(kInstallDir + L"core.txt"), std::ios::trunc) << "damaged";
  ASSERT_EQ(Install(V1(), L"REINSTALL=ALL"), Win32::ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), CoreBytes("1.0.0"));
}

TEST_F(MsiInstallTest, RemoveAllCleansFilesAndRecords) {
  ASSERT_EQ(Install(V1(), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  // Has to be read before the removal, since afterwards the product is unknown and ProductInfo
  // gives only "<error>".
  std::wstring localPackage = ProductInfo(kProductV1, L"LocalPackage");
  ASSERT_EQ(Install(V1(), L"REMOVE=ALL"), Win32::ERROR_SUCCESS);

  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN);
  EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Core"), Win32::INSTALLSTATE_UNKNOWN);
  wchar_t code[39] = {};
  EXPECT_EQ(MsiEnumProducts(0, code), Win32::ERROR_NO_MORE_ITEMS);
  // The link from the upgrade code goes with the product, so a later upgrade finds no predecessor
  // here.
  EXPECT_EQ(MsiEnumRelatedProducts(kUpgradeCode, 0, 0, code), Win32::ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(ProductInfo(kProductV1, L"VersionString"), L"<error>");
  EXPECT_FALSE(fs::exists(Host(localPackage)));
  EXPECT_FALSE(fs::exists(Host(kInstallDir)));
  EXPECT_TRUE(fs::exists(Host(L"C:\\Program Files"))) << "a folder it did not make stays";
  EXPECT_FALSE(KeyExists(std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kProductV1));
  EXPECT_FALSE(KeyExists(L"SOFTWARE\\Classes\\Installer\\Products\\D3C2B1A6F5E416042837495A6B7C8D9E"));
  EXPECT_FALSE(KeyExists(L"SOFTWARE\\Classes\\Installer\\UpgradeCodes\\B3C2E1D595A47684A9B8C7D6E5F4A3B2"));
  // The component's record goes too. Its key is the packed form of
  // {1A2B3C4D-5E6F-4071-8293-A4B5C6D7E8F9}: the first three groups are reversed (1A2B3C4D becomes
  // D4C3B2A1), and in the rest the digits of each pair are swapped (82 becomes 28).
  EXPECT_FALSE(
      KeyExists(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components\\"
                L"D4C3B2A1F6E5170428394A5B6C7D8E9F"));
}

TEST_F(MsiInstallTest, RemovingTheLastFeatureUninstalls) {
  // The default level installs Core without Tools, so removing Core leaves no feature and the run
  // becomes a full removal, cached package included.
  ASSERT_EQ(Install(V1(), L""), Win32::ERROR_SUCCESS);
  ASSERT_EQ(Install(V1(), L"REMOVE=Core"), Win32::ERROR_SUCCESS);
  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN);
  EXPECT_FALSE(fs::exists(Host(kInstallDir)));
  EXPECT_EQ(CachedPackages(), 0u);
}

TEST_F(MsiInstallTest, MajorUpgradeReplacesTheOlderVersion) {
  ASSERT_EQ(Install(V1(), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  // Read while v1 is still recorded, so that its cached copy can be looked for after the upgrade.
  std::wstring oldPackage = ProductInfo(kProductV1, L"LocalPackage");
  // The command line names no feature; what v2 installs comes from its own defaults and from what
  // v1 had.
  ASSERT_EQ(Install(V2(), L""), Win32::ERROR_SUCCESS);

  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN);
  EXPECT_EQ(MsiQueryProductState(kProductV2), Win32::INSTALLSTATE_DEFAULT);
  EXPECT_EQ(ProductInfo(kProductV2, L"VersionString"), L"2.0.0");
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), CoreBytes("2.0.0"));
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"data.bin")), DataBytes("2.0.0"));
  // The features installed with v1 stay installed.
  EXPECT_EQ(MsiQueryFeatureState(kProductV2, L"Tools"), Win32::INSTALLSTATE_LOCAL);
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"tools\\tool.txt")), ToolBytes("2.0.0"));
  EXPECT_FALSE(fs::exists(Host(oldPackage)));
  wchar_t code[39] = {};
  EXPECT_EQ(MsiEnumRelatedProducts(kUpgradeCode, 0, 0, code), Win32::ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(code), kProductV2);
  // Only v2 is left under the shared upgrade code; a second entry would mean that v1's link
  // survived.
  EXPECT_EQ(MsiEnumRelatedProducts(kUpgradeCode, 0, 1, code), Win32::ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(CachedPackages(), 1u);

  // Removing v2 afterwards leaves nothing of either.
  ASSERT_EQ(Install(V2(), L"REMOVE=ALL"), Win32::ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(Host(kInstallDir)));
  EXPECT_EQ(CachedPackages(), 0u);
}

// The refusal comes as a general installation failure with one error message, and the installed
// version keeps its files and state.
TEST_F(MsiInstallTest, DowngradeIsRefusedAndTheNewerVersionStays) {
  Recorder recorder;
  ASSERT_EQ(Install(V2(), L""), Win32::ERROR_SUCCESS);
  EXPECT_EQ(Install(V1(), L""), Win32::ERROR_INSTALL_FAILURE);
  EXPECT_EQ(MsiQueryProductState(kProductV2), Win32::INSTALLSTATE_DEFAULT);
  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN);
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), CoreBytes("2.0.0"));
  // The recorder was there from the start, so the single error also shows that installing v2
  // reported none.
  std::vector<std::wstring> errors = recorder.TextsOf(Win32::INSTALLMESSAGE_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], L"A newer version is already installed.");
}

TEST_F(MsiInstallTest, SameProductCodeWithAnotherVersionIsRefused) {
  // Keeps v1's product code but changes the version, which makes it neither the same product for
  // maintenance nor a major upgrade.
  std::string other = PackagePath("v1-other-version", {kProductV1, "1.0.5", {}});
  ASSERT_FALSE(other.empty());
  ASSERT_EQ(Install(V1(), L""), Win32::ERROR_SUCCESS);
  // Made after the first installation, so that it holds only the refused run's messages.
  Recorder recorder;
  // This refusal has a result code of its own, unlike a downgrade's general failure.
  EXPECT_EQ(Install(other, L""), Win32::ERROR_PRODUCT_VERSION);
  EXPECT_EQ(recorder.TextsOf(Win32::INSTALLMESSAGE_ERROR).size(), 1u);
  // A refused run still closes its message sequence, so a handler can rely on TERMINATE coming
  // last.
  EXPECT_EQ(recorder.messages.back().Kind(), Win32::INSTALLMESSAGE_TERMINATE);
  EXPECT_EQ(ProductInfo(kProductV1, L"VersionString"), L"1.0.0");
}

TEST_F(MsiInstallTest, InstallsFromAWindowsPathOfTheMachine) {
  fs::create_directories(Host(L"C:\\Setup Files"));
  fs::copy_file(V1(), Host(L"C:\\Setup Files\\product.msi"));
  // The letter case differs from the names on disk in the folder and in the file, so the path has
  // to be resolved without regard to case.
  ASSERT_EQ(MsiInstallProduct(L"c:\\setup files\\PRODUCT.MSI", L""), Win32::ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), CoreBytes("1.0.0"));
}

TEST_F(MsiInstallTest, AnswersForProductsRecordedOnlyWhereWindowsKeepsThem) {
  // As a machine seeded with an installed product, without the engine's own records.
  const std::wstring packed = L"D3C2B1A6F5E416042837495A6B7C8D9E";
  struct Value {
    std::wstring key;
    std::wstring name;
    std::wstring data;
  };
  // Seeds the least that the queries below need: a version, a product name and one feature. No
  // installation runs on this machine.
  const std::vector<Value> values = {
      {L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products\\" + packed +
           L"\\InstallProperties",
       L"DisplayVersion", L"3.1.0"},
      {L"SOFTWARE\\Classes\\Installer\\Products\\" + packed, L"ProductName", L"Seeded"},
      {L"SOFTWARE\\Classes\\Installer\\Features\\" + packed, L"Core", L""},
  };
  for (const Value& value : values) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, value.key.c_str(), 0, nullptr, 0, Win32::KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              Win32::ERROR_SUCCESS);
    // The stored text includes its terminator, so Core's empty value still has two bytes of data.
    std::wstring data = value.data + L'\0';
    std::string bytes;
    // Registry text is UTF-16 with the low byte first, while wchar_t is wider on this platform, so
    // the characters are split by hand: 'S' (0x53) becomes 53 00. This holds for characters up to
    // 0xFFFF, which these all are.
    for (wchar_t c : data) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    ASSERT_EQ(
        RegSetValueEx(key, value.name.c_str(), 0, Win32::REG_SZ, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                      static_cast<std::uint32_t>(bytes.size())),
        Win32::ERROR_SUCCESS);
    RegCloseKey(key);
  }
  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_DEFAULT);
  EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Core"), Win32::INSTALLSTATE_LOCAL);
  // Tools has no value under the Features key, so it is UNKNOWN and not ABSENT.
  EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Tools"), Win32::INSTALLSTATE_UNKNOWN);
  // VersionString is answered from the value that Windows names DisplayVersion.
  EXPECT_EQ(ProductInfo(kProductV1, L"VersionString"), L"3.1.0");
  EXPECT_EQ(ProductInfo(kProductV1, L"ProductName"), L"Seeded");
  wchar_t code[39] = {};
  EXPECT_EQ(MsiEnumProducts(0, code), Win32::ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(code), kProductV1);
}

TEST_F(MsiInstallTest, RejectsPackagesThatCannotBeOpened) {
  std::string garbage = machine_.Folder() + "/garbage.msi";
  std::ofstream(garbage) << "this is not a compound file";
  std::string empty = machine_.Folder() + "/empty.msi";
  // A well-formed database with one unrelated table: it opens, but describes no product. The
  // garbage file fails earlier, at its format.
  ASSERT_EQ(
      RunTool(machine_.Folder(), {"msibuild", empty, "-q", "CREATE TABLE Foo (Id SHORT NOT NULL PRIMARY KEY Id)"}).reason,
      "");
  struct Case {
    std::wstring path;
    std::wstring commandLine;
    std::uint32_t result;
  };
  // Three kinds of failure are kept apart: a path where nothing can be opened, a file that is no
  // usable package, and a command line without a value or a closing quote. An unknown feature is
  // valid syntax, so it only fails the run.
  const std::vector<Case> cases = {
      {Wide(machine_.Folder() + "/missing.msi"), L"", Win32::ERROR_INSTALL_PACKAGE_OPEN_FAILED},
      {L"C:\\nowhere\\missing.msi", L"", Win32::ERROR_INSTALL_PACKAGE_OPEN_FAILED},
      {L"", L"", Win32::ERROR_INSTALL_PACKAGE_OPEN_FAILED},
      {Wide(garbage), L"", Win32::ERROR_INSTALL_PACKAGE_INVALID},
      {Wide(empty), L"", Win32::ERROR_INSTALL_PACKAGE_INVALID},
      {Wide(V1()), L"ADDLOCAL", Win32::ERROR_INVALID_COMMAND_LINE},
      {Wide(V1()), L"NAME=\"open", Win32::ERROR_INVALID_COMMAND_LINE},
      {Wide(V1()), L"ADDLOCAL=NoSuchFeature", Win32::ERROR_INSTALL_FAILURE},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(MsiInstallProduct(test.path, test.commandLine), test.result)
        << Narrow(test.path) << " " << Narrow(test.commandLine);
  }
  // The cases share one machine, so this covers all of them at once: none left a product or a
  // folder.
  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN);
  EXPECT_FALSE(fs::exists(Host(kInstallDir)));
}

TEST_F(MsiInstallTest, FileNamesThatLeaveTheirFolderAreRefused) {
  // These cover the bare parent folder, both kinds of slash, the long half of a short|long pair,
  // and a drive prefix. The tool's file belongs in the tools folder, from where ..\..\evil.txt
  // would reach C:\Program Files\evil.txt.
  const std::vector<std::string> names = {"..", "..\\evil.txt", "../evil.txt", "x|..\\..\\evil.txt", "C:evil.txt"};
  int index = 0;
  for (const std::string& name : names) {
    // The number keeps the variants apart by name; the file names themselves hold slashes and
    // could not serve.
    std::string package =
        PackagePath("escape-" + std::to_string(index++),
                    {kProductV1, "1.0.0", {"UPDATE File SET FileName = '" + name + "' WHERE File = 'ToolFile'"}});
    ASSERT_FALSE(package.empty()) << name;
    EXPECT_EQ(Install(package, L"ADDLOCAL=ALL"), Win32::ERROR_INSTALL_FAILURE) << name;
    EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN) << name;
    EXPECT_FALSE(fs::exists(Host(L"C:\\Program Files\\evil.txt"))) << name;
    EXPECT_FALSE(fs::exists(Host(L"C:\\evil.txt"))) << name;
    // One bad name refuses the whole run: the well-named files of the package are not left behind
    // either.
    EXPECT_FALSE(fs::exists(Host(kInstallDir))) << name;
  }
}

TEST_F(MsiInstallTest, ShortAndLongNamesTakeTheLongOne) {
  // A name has the form short|long, and a DefaultDir may add its source folder after a colon. So
  // TOOLSL~1|tools long:SRC installs to "tools long", and SRC plays no part in the target.
  std::string package = PackagePath(
      "long-names", {kProductV1,
                     "1.0.0",
                     {"UPDATE File SET FileName = 'TOOLLO~1.TXT|tool long.txt' WHERE File = 'ToolFile'",
                      "UPDATE Directory SET DefaultDir = 'TOOLSL~1|tools long:SRC' WHERE Directory = 'ToolsDir'"}});
  ASSERT_FALSE(package.empty());
  ASSERT_EQ(Install(package, L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"tools long\\tool long.txt")), ToolBytes("1.0.0"));
}

TEST_F(MsiInstallTest, ReportsARebootWhenThePackageOrCommandLineAsksForOne) {
  // The action has no condition, so it applies to every run of this package.
  std::string scheduled = PackagePath(
      "reboot",
      {kProductV1, "1.0.0", {"INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('ScheduleReboot', 6590)"}});
  // On a first installation NOT Installed is true, but NEVERSET has no value and counts as false,
  // so the action is skipped.
  std::string skipped = PackagePath(
      "reboot-false", {kProductV1,
                       "1.0.0",
                       {"INSERT INTO InstallExecuteSequence (Action, Condition, Sequence) VALUES ('ScheduleReboot', "
                        "'NOT Installed AND NEVERSET', 6590)"}});
  ASSERT_FALSE(scheduled.empty());
  ASSERT_FALSE(skipped.empty());
  struct Case {
    std::string package;
    std::wstring commandLine;
    std::uint32_t result;
  };
  // The last case is the control: the plain package asks for no reboot by itself.
  const std::vector<Case> cases = {
      {scheduled, L"", Win32::ERROR_SUCCESS_REBOOT_REQUIRED},
      {skipped, L"", Win32::ERROR_SUCCESS},
      {V1(), L"REBOOT=Force", Win32::ERROR_SUCCESS_REBOOT_REQUIRED},
      {V1(), L"", Win32::ERROR_SUCCESS},
  };
  for (const Case& test : cases) {
    ASSERT_FALSE(test.package.empty());
    TestMachine machine;
    EXPECT_EQ(Install(test.package, test.commandLine), test.result) << Narrow(test.commandLine);
    // A required reboot is a form of success, so the product has to be recorded in those cases
    // too.
    EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_DEFAULT);
  }
}

TEST_F(MsiInstallTest, CorruptCabinetFailsAndLeavesNothing) {
  std::string folder = machine_.Folder();
  std::string package = folder + "/corrupt.msi";
  fs::copy_file(V1(), package);
  // Takes the cabinet out of the package's stream; the shell is there for the redirection.
  ASSERT_EQ(RunTool(folder, {"/bin/sh", "-c", "msiinfo extract corrupt.msi data.cab > data.cab"}).reason, "");
  std::string cabinet = ReadFile(folder + "/data.cab");
  // Keeps the offset of 100 bytes from the end within the cabinet, and ends the test if the
  // extraction gave next to nothing.
  ASSERT_GT(cabinet.size(), 200u);
  // An exclusive or with a value other than zero always changes the byte, whatever it held.
  cabinet[cabinet.size() - 100] ^= 0x5A;  // inside the file data
  std::ofstream(folder + "/data.cab", std::ios::binary | std::ios::trunc) << cabinet;
  // Puts the damaged cabinet back under the same stream name, so the package still finds it and
  // fails only on its content.
  ASSERT_EQ(RunTool(folder, {"msibuild", "corrupt.msi", "-a", "data.cab", "data.cab"}).reason, "");

  EXPECT_EQ(Install(package, L"ADDLOCAL=ALL"), Win32::ERROR_INSTALL_FAILURE);
  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN);
  EXPECT_FALSE(fs::exists(Host(kInstallDir)));
  // The cached copy of the package must not outlive the failed run.
  EXPECT_EQ(CachedPackages(), 0u);
}

TEST_F(MsiInstallTest, AnInstallStoppedInTheMiddleUndoesEveryFileBeforeIt) {
  struct Case {
    const char* name;
    bool cancel;  // else the last file cannot be written
    std::uint32_t result;
  };
  const std::vector<Case> cases = {
      {"cancelled at the last file", true, Win32::ERROR_INSTALL_USEREXIT},
      {"the last file cannot be written", false, Win32::ERROR_INSTALL_FAILURE},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TestMachine machine;
    // data.bin is in the way in a folder the run has already written core.txt to.
    fs::create_directories(Host(kInstallDir));
    std::ofstream(Host(kInstallDir + L"data.bin")) << "older";
    // A folder with the file's name stands in the way, so the last file cannot be put in place.
    if (!test.cancel) fs::create_directories(Host(kInstallDir + L"tools\\tool.txt"));
    Recorder recorder;
    recorder.answer = [&](const Message& m) {
      // Cancels at the message that names the last file, when the others have been handled; other
      // messages get 0, no particular answer.
      return test.cancel && m.text.find(L"File: tool.txt") != std::wstring::npos ? Win32::IDCANCEL : 0;
    };
    EXPECT_EQ(Install(V1(), L"ADDLOCAL=ALL"), test.result);
    EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN);
    // core.txt was not there before the run, so undoing it means deleting it, while data.bin gets
    // its older content back.
    EXPECT_FALSE(fs::exists(Host(kInstallDir + L"core.txt")));
    EXPECT_EQ(ReadFile(Host(kInstallDir + L"data.bin")), "older");
    // In the cancelled case the run made the tools folder itself, and it has to go. In the other
    // case the test made it, and it has to stay.
    EXPECT_EQ(fs::exists(Host(kInstallDir + L"tools")), !test.cancel);
    EXPECT_EQ(CachedPackages(), 0u);
  }
}

TEST_F(MsiInstallTest, FilesLandInFoldersAndFilesThatDifferInCase) {
  // The host's file system tells letter case apart, so these are other names than the package's
  // and have to be matched on purpose.
  std::string existing = Host(L"C:\\Program Files") + "/ENGINE FIXTURE";
  fs::create_directories(existing);
  std::ofstream(existing + "/CORE.TXT") << "older";
  ASSERT_EQ(Install(V1(), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  // The existing file gets the new content and keeps its old spelling.
  EXPECT_EQ(ReadFile(existing + "/CORE.TXT"), CoreBytes("1.0.0"));
  EXPECT_EQ(ReadFile(existing + "/data.bin"), DataBytes("1.0.0"));
  EXPECT_EQ(ReadFile(existing + "/tools/tool.txt"), ToolBytes("1.0.0"));
  // A second folder beside the first would split the product in two for programs that look names
  // up exactly.
  EXPECT_FALSE(fs::exists(Host(L"C:\\Program Files") + "/Engine Fixture"));
}

TEST_F(MsiInstallTest, FilesTooBigToKeepInMemoryAreStagedOnDisk) {
  std::string folder = machine_.Folder();
  std::string package = folder + "/big.msi";
  fs::copy_file(V1(), package);
  fs::create_directories(folder + "/cab");
  // More than the engine keeps in memory; stored, so that building it is quick.
  std::string big(33u << 20, '\0');
  // The pattern repeats every 256 bytes but shifts by one every 4093, so lost or swapped blocks
  // show up: byte 0 is 0, while byte 4096 is 1.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 13 + i / 4093) & 0xFF);
  // Inside the cabinet the files carry their keys from the File table, not the names they are
  // installed under.
  std::ofstream(folder + "/cab/CoreFile", std::ios::binary) << CoreBytes("big");
  std::ofstream(folder + "/cab/DataFile", std::ios::binary) << big;
  std::ofstream(folder + "/cab/ToolFile", std::ios::binary) << ToolBytes("big");
  ASSERT_EQ(RunTool(folder + "/cab", {"gcab", "-c", "../data.cab", "CoreFile", "DataFile", "ToolFile"}).reason, "");
  ASSERT_EQ(RunTool(folder, {"msibuild", "big.msi", "-a", "data.cab", "data.cab"}).reason, "");

  // Cancelled at the last file: a staged file is gone, what one replaced comes back.
  auto cancelAtTheLastFile = [&] {
    // The recorder lives only as long as this call, so the full installation at the end is not
    // cancelled.
    Recorder recorder;
    recorder.answer = [](const Message& m) {
      return m.text.find(L"File: tool.txt") != std::wstring::npos ? Win32::IDCANCEL : 0;
    };
    EXPECT_EQ(Install(package, L"ADDLOCAL=ALL"), Win32::ERROR_INSTALL_USEREXIT);
  };
  fs::create_directories(Host(kInstallDir));
  // In the first round core.txt is replaced and data.bin is new; in the second data.bin is there
  // as well. That covers undoing the big file both as an addition and as a replacement.
  std::ofstream(Host(kInstallDir + L"core.txt")) << "older";
  cancelAtTheLastFile();
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), "older");
  EXPECT_FALSE(fs::exists(Host(kInstallDir + L"data.bin")));
  std::ofstream(Host(kInstallDir + L"data.bin")) << "older data";
  cancelAtTheLastFile();
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"data.bin")), "older data");

  ASSERT_EQ(Install(package, L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), CoreBytes("big"));
  // Compared with == inside EXPECT_TRUE, so that a failure does not print 33 MiB of bytes.
  EXPECT_TRUE(ReadFile(Host(kInstallDir + L"data.bin")) == big);
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"tools\\tool.txt")), ToolBytes("big"));
  std::error_code error;
  // The work folder may be empty or not exist at all. In the latter case is_empty sets the error,
  // which the second half accepts.
  EXPECT_TRUE(fs::is_empty(machine_.Root() + "/installer-work", error) || error) << "the staged files are gone";
}

TEST_F(MsiInstallTest, MissingCabinetFails) {
  // The # marks a cabinet stored inside the package. The package has no stream of this name, so
  // the files have no source.
  std::string package = PackagePath("no-cabinet", {kProductV1, "1.0.0", {"UPDATE Media SET Cabinet = '#other.cab'"}});
  ASSERT_FALSE(package.empty());
  EXPECT_EQ(Install(package, L""), Win32::ERROR_INSTALL_FAILURE);
  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN);
}

TEST_F(MsiInstallTest, ProductInfoFollowsTheLengthProtocol) {
  ASSERT_EQ(Install(V1(), L""), Win32::ERROR_SUCCESS);
  wchar_t buffer[8] = {};
  // The length passed in counts, not the real size of the array: "1.0.0" would fit into eight
  // characters but not into three.
  std::uint32_t length = 3;
  EXPECT_EQ(MsiGetProductInfo(kProductV1, L"VersionString", buffer, &length), Win32::ERROR_MORE_DATA);
  EXPECT_EQ(length, 5u);
  length = 0;
  // A null buffer only asks for the length, which is a success even with zero passed in. The 5
  // leaves out the terminator, so a caller has to add one before allocating.
  EXPECT_EQ(MsiGetProductInfo(kProductV1, L"VersionString", nullptr, &length), Win32::ERROR_SUCCESS);
  EXPECT_EQ(length, 5u);
  // Large enough for the version, so the errors below come from the names and not from the size.
  length = 8;
  EXPECT_EQ(MsiGetProductInfo(kProductV1, L"NoSuchProperty", buffer, &length), Win32::ERROR_UNKNOWN_PROPERTY);
  EXPECT_EQ(MsiGetProductInfo(kProductV2, L"VersionString", buffer, &length), Win32::ERROR_UNKNOWN_PRODUCT);
  // A malformed code is an invalid argument, while a well-formed one that is not installed is an
  // unknown product.
  EXPECT_EQ(MsiGetProductInfo(L"not a guid", L"VersionString", buffer, &length), Win32::ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MsiQueryProductState(L"{bad}"), Win32::INSTALLSTATE_INVALIDARG);
  wchar_t path[4] = {};
  length = 4;
  // This call returns an install state and not an error code, so a short buffer is reported as
  // MOREDATA, with the full length in the same form as above.
  EXPECT_EQ(MsiGetComponentPath(kProductV1, L"{1A2B3C4D-5E6F-4071-8293-A4B5C6D7E8F9}", path, &length),
            Win32::INSTALLSTATE_MOREDATA);
  EXPECT_EQ(length, (kInstallDir + L"core.txt").size());
}

}  // namespace
