/*
 * Checks that delay-loaded imports of the libraries given to a storage are served from its folder.
 * The storage works through delay-load hooks shared by the whole process, so only one may exist at
 * a time and each test starts and ends with a reset. DelayLoadProcedure acts as the import: it
 * returns a procedure or raises an error.
 */
#include "installer/domain/temporary/temporary_dll_storage.h"

#include <gtest/gtest.h>

#include <memory>

#include "installer/domain/domain_test_support.h"

namespace EnterpriseInstaller {
namespace {

using Platform::DelayLoadProcedure;

class DllStorageTest : public DomainTest::FilesTest {
 protected:
  void SetUp() override {
    DomainTest::UseTestModuleZip();
    Platform::ResetDelayLoadForTesting();
  }
  void TearDown() override { Platform::ResetDelayLoadForTesting(); }

  // Fits only procedures that take no arguments and return an int, since the cast drops the real
  // signature.
  static int Call(Platform::FARPROC procedure) { return reinterpret_cast<int (*)()>(procedure)(); }
};

TEST_F(DllStorageTest, StoredLibrariesLoadFromItsFolderWhateverTheImportedCase) {
  TemporaryDllStorage storage({L"Alpha.dll", L"beta.dll"});
  // The first member says whether the import is by name; with false, the number at the end is used
  // as the ordinal.
  Platform::FARPROC alpha = DelayLoadProcedure("ALPHA.DLL", {true, "alpha_value", 0});
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(Call(alpha), 11);
  Platform::FARPROC beta = DelayLoadProcedure("Beta.DLL", {true, "beta_value", 0});
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(Call(beta), 22);
}

TEST_F(DllStorageTest, FailedImportsRaiseTheirErrors) {
  TemporaryDllStorage storage({L"Alpha.dll"});
  struct Case {
    const char* library;
    Platform::DelayLoadProc procedure;
    std::uint32_t code;
    std::wstring text;
  };
  // The storage does not hold msi.dll, so that import fails at loading, while the other two fail
  // at the lookup in a loaded library. The messages spell the library as the import did,
  // "alpha.dll", not as the storage was given it.
  const Case cases[] = {
      {"msi.dll", {true, "MsiOpenDatabaseW", 0}, kLibraryLoadFailed, L"Internal error: Failed to load library 'msi.dll'."},
      {"alpha.dll", {true, "missing_value", 0}, kProcedureByNameFailed,
       L"Internal error: Failed to load procedure missing_value from library 'alpha.dll' by name."},
      {"alpha.dll", {false, nullptr, 12}, kProcedureByOrdinalFailed,
       L"Internal error: Failed to load procedure 12 from library 'alpha.dll' by ordinal number."},
  };
  for (const Case& c : cases) {
    Common::Error error = DomainTest::Raised([&] { DelayLoadProcedure(c.library, c.procedure); });
    EXPECT_EQ(error.GetCode(), c.code) << c.library;
    EXPECT_EQ(error.GetText(), c.text);
    EXPECT_EQ(error.GetCause().GetCode(), 0xFFF0u) << "the Windows error is attached";
  }
}

TEST_F(DllStorageTest, OneInstanceAtATimeAndHooksRestoredAfterIt) {
  // The current hook can be learned here only by replacing it: the setter returns the previous
  // one, which is put back at once.
  const Platform::PfnDliHook before = Platform::SetDliNotifyHook(nullptr);
  Platform::SetDliNotifyHook(before);
  {
    TemporaryDllStorage storage({L"Alpha.dll"});
    // The second storage is refused while the first lives. The import that follows shows that the
    // refused attempt left the first one working.
    EXPECT_EQ(DomainTest::Raised([] { TemporaryDllStorage second({L"beta.dll"}); }).GetCode(), 0x624E20u);
    EXPECT_NE(DelayLoadProcedure("alpha.dll", {true, "alpha_value", 0}), nullptr);
  }
  // The returned value is the hook in force until this call, so it equals the saved one only if
  // the destructor restored it.
  EXPECT_EQ(Platform::SetDliNotifyHook(before), before);
  // A library missing from the archive fails the construction, and nothing stays installed.
  EXPECT_EQ(DomainTest::Raised([] { TemporaryDllStorage broken({L"missing.dll"}); }).GetCode(), 0x624E20u);
  EXPECT_EQ(Platform::SetDliNotifyHook(before), before);
  // Would throw and fail the test if the broken construction still counted as the one allowed
  // instance.
  TemporaryDllStorage again({L"beta.dll"});
}

}  // namespace
}  // namespace EnterpriseInstaller
