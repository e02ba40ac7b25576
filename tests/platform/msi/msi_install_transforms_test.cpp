// The engine installs a package with the transforms TRANSFORMS names: the
// properties it sees are the transformed ones, and a transform that cannot
// be had or read ends the run with 1624 before anything is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/msi/msi_database.h"
#include "platform/msi/msi_install.h"
#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"

namespace {

using namespace Platform;
using namespace EngineTest;
namespace fs = std::filesystem;

std::wstring InstalledInfo(const wchar_t* property) {
  wchar_t buffer[256] = {};
  std::uint32_t length = 256;
  if (MsiGetProductInfo(kProductV1, property, buffer, &length) != Win32::ERROR_SUCCESS) return L"<error>";
  return buffer;
}

void RunQuery(MSIHANDLE database, const std::wstring& sql) {
  MSIHANDLE view = 0;
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiDatabaseOpenView(database, sql, view)) << Narrow(sql);
  EXPECT_EQ(Win32::ERROR_SUCCESS, MsiViewExecute(view, 0)) << Narrow(sql);
  MsiCloseHandle(view);
}

class MsiInstallTransformsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(RequireV1AndV2());
    fs::copy_file(V1(), folder_.Path("product.msi"));
  }
  void TearDown() override { EXPECT_EQ(0u, MsiCloseAllHandles()); }

  // A transform of the package made by our own writer from the edits.
  std::string MakeTransform(const std::string& name, const std::vector<std::wstring>& edits) {
    const std::string working = folder_.Path(name + ".work.msi");
    fs::copy_file(folder_.Path("product.msi"), working, fs::copy_options::overwrite_existing);
    MSIHANDLE changed = 0;
    MSIHANDLE reference = 0;
    EXPECT_EQ(Win32::ERROR_SUCCESS, MsiOpenDatabase(Wide(working), Win32::MSIDBOPEN_TRANSACT, changed));
    for (const std::wstring& sql : edits) RunQuery(changed, sql);
    EXPECT_EQ(Win32::ERROR_SUCCESS, MsiDatabaseCommit(changed));
    EXPECT_EQ(Win32::ERROR_SUCCESS, MsiOpenDatabase(folder_.WidePath("product.msi"), Win32::MSIDBOPEN_READONLY, reference));
    EXPECT_EQ(Win32::ERROR_SUCCESS,
              MsiDatabaseGenerateTransform(changed, reference, folder_.WidePath(name).c_str(), 0, 0));
    MsiCloseHandle(changed);
    MsiCloseHandle(reference);
    return folder_.Path(name);
  }

  std::uint32_t Install(const std::wstring& commandLine) {
    return MsiInstallProduct(folder_.WidePath("product.msi"), commandLine);
  }

  TestSupport::TempFolder folder_{"msi-transforms"};
  TestMachine machine_;
};

TEST_F(MsiInstallTransformsTest, TheRunSeesTheTransformedProperties) {
  MakeTransform("names.mst", {L"UPDATE `Property` SET `Value` = 'Renamed Fixture' WHERE `Property` = 'ProductName'"});
  MakeTransform("level.mst", {L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('INSTALLLEVEL', '2')",
                              L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('INSTALLDIR', 'C:\\Moved\\')"});
  // One relative to the package's folder, one by its full path; applied in order.
  ASSERT_EQ(Install(L"TRANSFORMS=names.mst;" + folder_.WidePath("level.mst")), Win32::ERROR_SUCCESS);

  EXPECT_EQ(InstalledInfo(L"InstalledProductName"), L"Renamed Fixture");
  EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Tools"), Win32::INSTALLSTATE_LOCAL);
  EXPECT_EQ(ReadFile(Host(L"C:\\Moved\\core.txt")), CoreBytes("1.0.0"));
  EXPECT_EQ(ReadFile(Host(L"C:\\Moved\\tools\\tool.txt")), ToolBytes("1.0.0"));
  // The cabinet came out of the transformed copy; the package kept is the one given.
  EXPECT_EQ(ReadFile(Host(L"C:\\Moved\\data.bin")), DataBytes("1.0.0"));
  EXPECT_EQ(ReadFile(Host(InstalledInfo(L"LocalPackage"))), ReadFile(folder_.Path("product.msi")));
}

TEST_F(MsiInstallTransformsTest, DatabasesOfTheMachineOpenByTheirWindowsPath) {
  fs::create_directories(Host(L"C:\\Packages"));
  fs::copy_file(folder_.Path("product.msi"), Host(L"C:\\Packages\\product.msi"));
  MSIHANDLE database = 0;
  ASSERT_EQ(Win32::ERROR_SUCCESS, MsiOpenDatabase(L"C:\\Packages\\product.msi", Win32::MSIDBOPEN_READONLY, database));
  MsiCloseHandle(database);
  EXPECT_EQ(Win32::ERROR_FILE_NOT_FOUND, MsiOpenDatabase(L"C:\\Packages\\absent.msi", Win32::MSIDBOPEN_READONLY, database));
}

TEST_F(MsiInstallTransformsTest, TransformsThatCannotBeAppliedEndTheRunBeforeItStarts) {
  TestSupport::WriteFile(folder_.Path("text.mst"), "not a transform");
  std::wstring many = L"TRANSFORMS=";
  for (int i = 0; i < 40; ++i) many += L"a.mst;";
  struct Case {
    const char* name;
    std::wstring commandLine;
    const wchar_t* logged;
  };
  const std::vector<Case> cases{
      {"missing file", L"TRANSFORMS=absent.mst", L"absent.mst': the file does not exist."},
      {"no transform", L"TRANSFORMS=text.mst", L"text.mst': the transform is not a compound file."},
      {"inside the package", L"TRANSFORMS=:Instance1", L"Transforms inside the package are not supported"},
      {"too many", many, L"More transforms than 32."},
      {"a folder", L"TRANSFORMS=" + folder_.WidePath(""), L"the file does not exist."},
  };
  for (const Case& test : cases) {
    const std::wstring log = folder_.WidePath(std::string(test.name) + ".log");
    ASSERT_EQ(Win32::ERROR_SUCCESS, MsiEnableLog(Win32::INSTALLLOGMODE_VERBOSE, log.c_str(), 0));
    EXPECT_EQ(Install(test.commandLine), Win32::ERROR_INSTALL_TRANSFORM_FAILURE) << test.name;
    EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN) << test.name;
    const std::string text = ReadFile(folder_.Path(std::string(test.name) + ".log"));
    EXPECT_NE(text.find("Error applying transforms: "), std::string::npos) << test.name << ": " << text;
    EXPECT_NE(text.find(Narrow(test.logged)), std::string::npos) << test.name << ": " << text;
  }
  MsiEnableLog(0, nullptr, 0);
  EXPECT_FALSE(fs::exists(Host(kInstallDir)));
}

}  // namespace
