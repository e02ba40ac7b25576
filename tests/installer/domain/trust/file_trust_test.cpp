/*
 * Runs the trust check on signed, unsigned and altered files and compares the outcome with tables.
 * Check turns a pass or a raised error into one comparable value, so good and bad files share a
 * table. The decision to skip the check is kept for the rest of the process, which is why the
 * fixture resets it before and after each test. The last test covers the reader of debug registry
 * values by itself.
 */
#include "installer/domain/trust/file_trust.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/registry/registry_functions.h"
#include "installer/domain/trust/debug_registry.h"
#include "platform/security/cert_store.h"
#include "platform/files/drive_map.h"
#include "platform/registry/registry.h"
#include "platform/trust/win_trust.h"
#include "support/machine_fixture.h"
#include "support/sample_ca.h"
#include "support/sample_set.h"
#include "support/signing_fixture.h"

namespace {

using EnterpriseInstaller::VerifyInstallationFileTrust;
using SignTest::Format;
using SignTest::Variant;
using TestSupport::SamplesFile;

constexpr wchar_t kDebugKey[] = L"SOFTWARE\\Quorbel\\Installer\\Debug";

// The code and, when raised, the "filePath" parameter and the cause's code.
struct Outcome {
  std::uint32_t code = 0;
  std::wstring filePath;
  std::uint32_t cause = 0;
  // Compares all three members, so a table row with an empty path also demands that the error
  // carries none.
  bool operator==(const Outcome&) const = default;
};

// The path is wide and the stream narrow, so only its length is printed, in hexadecimal like the
// codes.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << std::hex << o.code << " cause " << o.cause << " path " << o.filePath.size();
}

// A pass gives the default outcome, all zero and empty, which the tables write as {}.
Outcome Check(const std::wstring& path, int flags) {
  try {
    VerifyInstallationFileTrust(path, flags);
    return {};
  } catch (const Common::Error& error) {
    Outcome outcome{error.GetCode(), {}, error.GetCause().GetCode()};
    // Gives null when the error has no such parameter; the path then stays empty.
    const wchar_t* filePath = error.GetNode()->type->GetTextParamW(error.GetNode(), "filePath");
    if (filePath != nullptr) outcome.filePath = filePath;
    // This code only says that a Windows error is attached. The actual one is in the cause's
    // "code" parameter and replaces it here, so the tables can name values such as 0x800B0100.
    if (outcome.cause == 0xFFF0) {
      outcome.cause = static_cast<std::uint32_t>(
          error.GetCause().GetNode()->type->GetNumberParam(error.GetCause().GetNode(), "code"));
    }
    return outcome;
  }
}

class FileTrust : public ::testing::Test {
 protected:
  void SetUp() override {
    EnterpriseInstaller::ResetTrustSkipDecisionForTesting();
    ORVA_REQUIRE_PEER(SignTest::Fixtures::Problem());
    fixtures_ = SignTest::Fixtures::Get();
    ASSERT_TRUE(std::filesystem::exists(SamplesFile("AgentCore.msi"))) << "the build made no sample installation files";
    // Two roots are made trusted, one for the fixtures' signer and one for the samples'. The
    // untrusted-root variant has to chain to neither, or its row in the table would not fail.
    ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", fixtures_->CaDer(), std::nullopt));
    ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", TestSupport::SampleCaDer(), std::nullopt));
  }
  void TearDown() override { EnterpriseInstaller::ResetTrustSkipDecisionForTesting(); }

  std::wstring Fixture(Format format, Variant variant) const {
    return Platform::HostPathToWindows(fixtures_->Path(format, variant));
  }

  TestMachine machine_;
  const SignTest::Fixtures* fixtures_ = nullptr;
};

TEST_F(FileTrust, SignatureTable) {
  const std::wstring maker = Platform::HostPathToWindows(SamplesFile("AgentCore.msi"));
  const std::wstring makerCab = Platform::HostPathToWindows(SamplesFile("AgentForWindows.cab"));
  const std::wstring other = Fixture(Format::Msi, Variant::Valid);
  const std::wstring otherCab = Fixture(Format::Cab, Variant::Valid);
  const std::wstring unsignedMsi = Fixture(Format::Msi, Variant::Unsigned);
  const std::wstring flipped = Fixture(Format::Cab, Variant::Flipped);
  const std::wstring untrusted = Fixture(Format::Msi, Variant::UntrustedRoot);
  struct Case {
    const char* what;
    std::wstring path;
    // Bit 1 asks for a valid signature and bit 2 for the maker as signer; 3 asks for both, and
    // with 0 even an unsigned file passes.
    int flags;
    Outcome outcome;
  };
  // With both checks asked, a bad signature is reported first, as 0x0176001E with the file's path.
  // The unsigned file checked for the maker alone gives 0x0176001F without a path, though the
  // cause still says that there is no signature. A valid signature by someone else fails with no
  // cause at all.
  const Case cases[] = {
      {"maker's package", maker, 3, {}},
      {"maker's cabinet", makerCab, 3, {}},
      {"another signer, signature only", other, 1, {}},
      {"another signer, maker asked", other, 3, {0x0176001F, {}, 0}},
      {"another signer's cabinet, maker only", otherCab, 2, {0x0176001F, {}, 0}},
      {"unsigned", unsignedMsi, 3, {0x0176001E, unsignedMsi, 0x800B0100}},
      {"unsigned, maker only", unsignedMsi, 2, {0x0176001F, {}, 0x800B0100}},
      {"one byte changed", flipped, 1, {0x0176001E, flipped, 0x80096010}},
      {"untrusted root", untrusted, 1, {0x0176001E, untrusted, 0x800B0109}},
      {"no checks asked", unsignedMsi, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.path, c.flags), c.outcome) << c.what;
}

TEST_F(FileTrust, OnlyCodeCarryingExtensionsAreChecked) {
  const std::string unsignedMsi = fixtures_->Path(Format::Msi, Variant::Unsigned);
  // The folder's own name ends in .msi, so the file "x" without an extension shows that only the
  // file name counts.
  const std::string folder = machine_.Folder() + "/dir.msi";
  std::filesystem::create_directories(folder);
  struct Case {
    std::string name;
    bool checked;
  };
  // Case does not matter, but the whole extension must match: ".msix" is not taken for ".msi".
  for (const Case& c : {Case{"/x.txt", false}, Case{"/x.EXE", true}, Case{"/x.Msi", true}, Case{"/x.cab", true},
                        Case{"/x", false}, Case{"/x.", false}, Case{"/x.msix", false}}) {
    const std::string copy = folder + c.name;
    // Each copy has the same unsigned content, so the extension alone decides whether the check
    // raises an error.
    std::filesystem::copy_file(unsignedMsi, copy, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Check(Platform::HostPathToWindows(copy), 3).code != 0, c.checked) << c.name;
  }
}

TEST_F(FileTrust, DebugValueOneSkipsForTheRestOfTheProcess) {
  const std::wstring unsignedMsi = Fixture(Format::Msi, Variant::Unsigned);
  struct Case {
    const char* what;
    Common::RegValueData value;
    bool skips;
  };
  const Case cases[] = {{"text 1", std::wstring(L"1"), true},
                        {"blank then 1", std::wstring(L" 1"), false},
                        {"a word", std::wstring(L"yes"), false},
                        {"DWORD 1", std::uint32_t{1}, false}};
  for (const Case& c : cases) {
    // Without this, the decision made for the first row would hold for the rows after it.
    EnterpriseInstaller::ResetTrustSkipDecisionForTesting();
    ASSERT_FALSE(
        Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kDebugKey, L"SkipFileTrustVerification", c.value)
            .IsSet());
    // An unsigned file fails when both checks run, so a pass here means that they were skipped.
    EXPECT_EQ(Check(unsignedMsi, 3).code == 0, c.skips) << c.what;
    // The decision is kept: changing the value later changes nothing.
    Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kDebugKey, L"SkipFileTrustVerification",
                               std::wstring(c.skips ? L"0" : L"1"));
    // The value now says the opposite of what the row began with. The unchanged result shows that
    // a decision not to skip is kept just as firmly as one to skip.
    EXPECT_EQ(Check(unsignedMsi, 3).code == 0, c.skips) << c.what;
  }
}

// A missing key, a missing value and a value of another type all read as empty text, so a caller
// cannot tell them apart.
TEST(DebugRegistry, ReadsStringsOnly) {
  TestMachine machine;
  EXPECT_EQ(EnterpriseInstaller::ReadDebugRegistryValue("WebSetupUrl64"), L"") << "no key";
  Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kDebugKey, L"WebSetupUrl64",
                             std::wstring(L"https://example.test/web-setup.xml"));
  Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, kDebugKey, L"SkipFileTrustVerification", std::uint32_t{1});
  EXPECT_EQ(EnterpriseInstaller::ReadDebugRegistryValue("WebSetupUrl64"), L"https://example.test/web-setup.xml");
  EXPECT_EQ(EnterpriseInstaller::ReadDebugRegistryValue("SkipFileTrustVerification"), L"") << "a DWORD";
  EXPECT_EQ(EnterpriseInstaller::ReadDebugRegistryValue("WebInstallationFiles"), L"") << "no value";
}

}  // namespace
