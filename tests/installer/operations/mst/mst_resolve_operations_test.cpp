/*
 * Runs the two operations that adapt the transform set's settings, the cache folder and the HTTP
 * proxy, and checks that the local set stays as it was. Values go in through SetMstProperty() and
 * come back through MstProperty(), both of which enter MST mode just for the call, while
 * LocalProperty() reads in the mode the logic is in. That is why the tests also check IsMstMode()
 * after a run: an operation that stayed in MST mode would make the local reads answer from the
 * wrong set.
 */
#include "installer/operations/mst/mst_resolve_operations.h"

#include <gtest/gtest.h>

#include "core/strings/text_conversion.h"
#include "installer/domain/text/installer_paths.h"
#include "installer/framework/system/install_log_dir.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/mst/mst_logic_fixture.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;
using OperationsTest::ExecuteForCode;
using OperationsTest::ExecuteOperation;

class MstResolveOperationsTest : public OperationsTest::MstLogicTest {};

TEST_F(MstResolveOperationsTest, AnEmptyCacheFolderBecomesTheProgramsFolder) {
  const std::wstring programFolder = EI::GetParentPath(EI::GetModuleFilePath());
  // An empty folder here would equal an unset property, and the comparison below would pass even
  // if the operation did nothing.
  ASSERT_FALSE(programFolder.empty());
  MstResolveCacheDirectoryOperation operation(logic_);
  ExecuteOperation(operation);

  EXPECT_EQ(MstProperty(L"installationFiles", "settings.cacheDirectory"), programFolder);
  EXPECT_TRUE(Logged("cache directory: '" + Common::WideToUtf8String(programFolder) + "'."));
  EXPECT_EQ(LocalProperty(L"installationFiles", "settings.cacheDirectory"), L"");
  EXPECT_FALSE(logic_->IsMstMode());
}

TEST_F(MstResolveOperationsTest, AChosenCacheFolderStays) {
  SetMstProperty(L"installationFiles", "settings.cacheDirectory", L"D:\\Deploy");
  MstResolveCacheDirectoryOperation operation(logic_);
  ExecuteOperation(operation);
  EXPECT_EQ(MstProperty(L"installationFiles", "settings.cacheDirectory"), L"D:\\Deploy");
  EXPECT_TRUE(Logged("cache directory: 'D:\\Deploy'."));
}

TEST_F(MstResolveOperationsTest, TheSystemProxyBecomesNoProxyOtherModesStay) {
  struct Case {
    const wchar_t* mode;
    const wchar_t* resultingMode;
    const wchar_t* resultingAddress;
  };
  // The mode is matched with its case: "system" becomes "none" and loses its address, while
  // "System" is kept like any other mode, with "proxy.lan:3128" intact.
  for (const Case& c : {Case{L"system", L"none", L""}, Case{L"System", L"System", L"proxy.lan:3128"},
                        Case{L"custom", L"custom", L"proxy.lan:3128"}, Case{L"none", L"none", L"proxy.lan:3128"}}) {
    // All four values are set again in each pass, since the "system" pass empties the address,
    // login and password that the next one needs.
    SetMstProperty(L"httpProxy", "settings.mode", c.mode);
    SetMstProperty(L"httpProxy", "settings.address", L"proxy.lan:3128");
    SetMstProperty(L"httpProxy", "settings.login", L"bob");
    SetMstProperty(L"httpProxy", "settings.password", L"proxy-secret");
    MstResolveHttpProxyOperation operation(logic_);
    ExecuteOperation(operation);
    const std::string mode = Common::WideToUtf8String(c.mode);
    EXPECT_EQ(MstProperty(L"httpProxy", "settings.mode"), c.resultingMode) << mode;
    EXPECT_EQ(MstProperty(L"httpProxy", "settings.address"), c.resultingAddress) << mode;
    const bool emptied = std::wstring(c.resultingAddress).empty();
    EXPECT_EQ(MstProperty(L"httpProxy", "settings.login"), emptied ? L"" : L"bob") << mode;
    EXPECT_EQ(MstProperty(L"httpProxy", "settings.password"), emptied ? L"" : L"proxy-secret") << mode;
    // The local set keeps what this machine uses.
    EXPECT_EQ(LocalProperty(L"httpProxy", "settings.mode"), L"system") << mode;
    EXPECT_FALSE(logic_->IsMstMode());
  }
  // The proxy operation writes no log line in any of the four cases, so the login and password do
  // not show up there.
  EXPECT_TRUE(LogLines().empty());
}

TEST(MstResolveOperationsFailureTest, MissingUnitsFailOrPassAndTheLogicSwitchesBack) {
  auto logic = std::make_shared<TestSupport::FakeInstallerLogic>(OperationsTest::MakeSpecification({{{"id", L"product"}}}));
  MstResolveCacheDirectoryOperation cache(logic);
  EXPECT_EQ(ExecuteForCode(cache), 0x624E82u);
  EXPECT_FALSE(logic->IsMstMode());
  MstResolveHttpProxyOperation proxy(logic);
  EXPECT_EQ(ExecuteForCode(proxy), 0u);
  // The same operation object gives another result after this change, so it looks the
  // specification up at each run. A missing httpProxy unit passes with 0, but a unit without
  // "settings.mode" fails.
  logic->SetSpecification(OperationsTest::MakeSpecification({{{"id", L"httpProxy"}, {"settings.address", L"x"}}}));
  EXPECT_EQ(ExecuteForCode(proxy), 0x624E81u);
  EXPECT_FALSE(logic->IsMstMode());
  // A null logic is refused by the constructor, before there is anything to execute.
  EXPECT_EQ(0x624E20u, TestSupport::CodeOf([] { MstResolveHttpProxyOperation operation(nullptr); }));
}

}  // namespace
}  // namespace OrvaInstaller
