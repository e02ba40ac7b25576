#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/file_text.h"
#include "support/msi_install_test_support.h"
#include "platform/linux/msi/engine/names.h"
#include "platform/msi/msi_install.h"
#include "platform/registry/registry.h"
#include "platform/security/sid.h"
#include "platform/security/token_access.h"
#include "engine_run_checks.h"

// A record of the machine that cannot be read is no record that is not
// there: the run that needs it fails before it changes anything, and says
// which record; a query answers that the records are bad.
namespace {

using namespace Platform;
using namespace EngineTest;

std::wstring Packed(const std::wstring& guid) {
  std::wstring packed;
  EXPECT_TRUE(MsiEngine::PackGuid(guid, packed));
  return packed;
}

// Denies every access to HKLM\path but what its owner keeps (reading and
// changing its list), as long as it lives.
class UnreadableKey {
 public:
  explicit UnreadableKey(std::wstring path) : path_(std::move(path)) {
    HKEY key = Open();
    EXPECT_EQ(RegGetKeySecurity(key, Win32::DACL_SECURITY_INFORMATION, before_), Win32::ERROR_SUCCESS);
    const SecurityDescriptor none{std::nullopt, std::vector<Ace>{}};
    EXPECT_EQ(RegSetKeySecurity(key, Win32::DACL_SECURITY_INFORMATION, none), Win32::ERROR_SUCCESS);
    RegCloseKey(key);
  }
  ~UnreadableKey() {
    HKEY key = Open();
    EXPECT_EQ(RegSetKeySecurity(key, Win32::DACL_SECURITY_INFORMATION, before_), Win32::ERROR_SUCCESS);
    RegCloseKey(key);
  }
  UnreadableKey(const UnreadableKey&) = delete;
  UnreadableKey& operator=(const UnreadableKey&) = delete;

 private:
  HKEY Open() const {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, path_.c_str(), 0, Win32::READ_CONTROL | Win32::WRITE_DAC | Win32::KEY_WOW64_64KEY, &key),
              Win32::ERROR_SUCCESS)
        << Narrow(path_);
    return key;
  }

  std::wstring path_;
  SecurityDescriptor before_;
};

const std::wstring kClasses = L"SOFTWARE\\Classes\\Installer\\";
const std::wstring kOwnRecords = L"SOFTWARE\\Orva\\Installer\\Products\\";

using MsiInstallUnreadableRecordsTest = Version1Installed;

TEST_F(MsiInstallUnreadableRecordsTest, AnUpgradeThatCannotReadWhatItReplacesFailsBeforeItChangesAnything) {
  // What the upgrade reads, by the key that holds it.
  const std::pair<const char*, std::wstring> unreadableRecords[] = {
      {"the products of its upgrade code", kClasses + L"UpgradeCodes\\" + Packed(kUpgradeCode)},
      {"the older product's own record", kOwnRecords + kProductV1},
      {"the older product's features", kOwnRecords + kProductV1 + L"\\Features"},
      {"the installed products, whose files stay", kClasses + L"Products"},
  };
  const std::wstring registry = MachineRegistry();
  for (const auto& [name, key] : unreadableRecords) {
    SCOPED_TRACE(name);
    const std::string log = LogRuns();
    {
      UnreadableKey unreadable(key);
      EXPECT_EQ(MsiInstallProduct(Wide(V2()), L""), Win32::ERROR_INSTALL_FAILURE);
    }
    MsiEnableLog(0, nullptr, 0);
    EXPECT_NE(ReadFile(log).find("Cannot read HKLM\\" + Narrow(key)), std::string::npos) << ReadFile(log);
    EXPECT_EQ(MachineRegistry(), registry);
    EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV1});
    ExpectFilesOf("1.0.0");
    EXPECT_EQ(CachedPackages(), 1u);
    EXPECT_TRUE(WorkFolders().empty());
  }
  // Readable again, the same upgrade replaces version 1.
  EXPECT_EQ(MsiInstallProduct(Wide(V2()), L""), Win32::ERROR_SUCCESS);
  EXPECT_EQ(Products(), std::vector<std::wstring>{kProductV2});
}

TEST_F(MsiInstallUnreadableRecordsTest, AQueryOfRecordsThatCannotBeReadAnswersThatTheyAreBad) {
  wchar_t code[39] = {};
  {
    UnreadableKey unreadable(kClasses + L"Products");
    EXPECT_EQ(MsiEnumProducts(0, code), Win32::ERROR_BAD_CONFIGURATION);
  }
  {
    UnreadableKey unreadable(kClasses + L"UpgradeCodes\\" + Packed(kUpgradeCode));
    EXPECT_EQ(MsiEnumRelatedProducts(kUpgradeCode, 0, 0, code), Win32::ERROR_BAD_CONFIGURATION);
  }
  {
    UnreadableKey unreadable(kOwnRecords + kProductV1 + L"\\Features");
    EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Core"), Win32::INSTALLSTATE_BADCONFIG);
    MSIHANDLE session = 0;
    EXPECT_EQ(MsiOpenPackage(Wide(V1()), session), Win32::ERROR_BAD_CONFIGURATION);
    EXPECT_EQ(session, 0u);
  }
  // And answers as before once they can be read.
  EXPECT_EQ(MsiEnumProducts(0, code), Win32::ERROR_SUCCESS);
  EXPECT_EQ(MsiQueryFeatureState(kProductV1, L"Core"), Win32::INSTALLSTATE_LOCAL);
}

}  // namespace
