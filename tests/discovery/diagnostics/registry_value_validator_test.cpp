/*
 * Checks the validators that compare a registry value with an expected one, and the key and value
 * readers beside them. Each case seeds a TestMachine, runs one validator and compares the codes
 * along the returned error's chain and the text of its head. Failures to read the registry come
 * back as returned errors, while an error raised by the comparison leaves Validate as an
 * exception.
 */
#include "discovery/diagnostics/registry_value_validator.h"

#include <gtest/gtest.h>

#include "core/registry/registry_errors.h"
#include "discovery/diagnostics/registry_checks.h"
#include "discovery/diagnostics/registry_fixture.h"
#include "discovery/diagnostics/versions.h"
#include "support/machine_fixture.h"

namespace {

using namespace DedIzeriz::Diagnostics;
using DiagnosticsTest::Codes;

const std::wstring kKey = L"SOFTWARE\\Vendor\\Product";
const std::wstring kKey32 = L"SOFTWARE\\WOW6432Node\\Vendor\\Product";

// The stored value comes first and the expected one second, and true means a match. Swapping the
// two would turn the required minimum version into a maximum.
bool NotLower(const std::wstring& actual, const std::wstring& expected) {
  return !DedIzeriz::IsVersionLess(actual, expected);
}

// The chain is compared as a whole, so a list of one code also asserts that the error has no
// cause.
struct Expected {
  std::vector<std::uint32_t> chain;  // empty: passes
  const wchar_t* text;               // of the head, when it fails
};

void ExpectAnswer(Validator& validator, const Expected& expected, const char* name) {
  const Common::Error e = validator.Validate();
  EXPECT_EQ(expected.chain, Codes(e)) << name;
  // A passing case has a null text, from which no std::wstring may be built.
  if (expected.chain.empty()) return;
  EXPECT_EQ(std::wstring(expected.text), e.GetText()) << name;
  EXPECT_TRUE(ErrorIsReturnCode(e)) << name << ": every failure is meant for the user";
}

// View 2 reads the plain path and view 3 the branch under WOW6432Node; with 0 the plain path is
// found too. A missing key is an error of its own without a cause, whereas a missing value and a
// wrong type share one code and one text and differ only in the cause.
TEST(RegistryValueValidator, DwordInOneView) {
  struct Case {
    const char* name;
    void (*seed)();
    int view;
    Expected expected;
  } cases[] = {
      {"match", [] { Seed(kKey, L"Install", 1u); }, 0, {{}, nullptr}},
      {"mismatch names the expected value in decimal", [] { Seed(kKey, L"Install", 0u); }, 2,
       {{kRegistryValueMismatch},
        L"The registry value 'SOFTWARE\\Vendor\\Product/Install' mismatch. Expected value: 1."}},
      {"missing key, no cause", [] {}, 0,
       {{kRegistryKeyMissing}, L"The registry key 'SOFTWARE\\Vendor\\Product' does not exist."}},
      {"missing value", [] { Seed(kKey, L"Other", 1u); }, 0,
       {{kRegistryValueUnreadable, Common::kRegistryValueNotFound},
        L"Failed to validate the registry value 'SOFTWARE\\Vendor\\Product/Install'."}},
      {"text where a DWORD belongs", [] { Seed(kKey, L"Install", std::wstring(L"1")); }, 0,
       {{kRegistryValueUnreadable, Common::kRegistryValueTypeMismatch},
        L"Failed to validate the registry value 'SOFTWARE\\Vendor\\Product/Install'."}},
      {"the 32-bit view reads its own branch", [] { Seed(kKey32, L"Install", 1u); }, 3, {{}, nullptr}},
      {"the 64-bit view does not see the 32-bit branch", [] { Seed(kKey32, L"Install", 1u); }, 2,
       {{kRegistryKeyMissing}, L"The registry key 'SOFTWARE\\Vendor\\Product' does not exist."}},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    c.seed();
    ExpectAnswer(*CreateRegistryValueValidator(kKey, L"Install", 1u, c.view), c.expected, c.name);
  }
}

// A key that exists but refuses to open is reported as unreadable, not as missing. The two must
// stay apart, since the missing key has its own code and carries no cause.
TEST(RegistryValueValidator, AKeyThatCannotBeOpenedKeepsTheOpenFailure) {
  TestMachine machine;
  DiagnosticsTest::SeedClosedKey(kKey);
  const Common::Error e = CreateRegistryValueValidator(kKey, L"Install", 1u)->Validate();
  ASSERT_EQ(kRegistryValueUnreadable, e.GetCode());
  EXPECT_TRUE(ErrorIsReturnCode(e));
  EXPECT_EQ(Common::kRegistrySubkeyOpenFailed, e.GetCause().GetCode());
}

TEST(RegistryValueValidator, StringWithAComparison) {
  struct Case {
    const char* name;
    const wchar_t* stored;
    Expected expected;
  } cases[] = {
      {"equal", L"15.0.620.29", {{}, nullptr}},
      {"later", L"15.0.1497.2", {{}, nullptr}},
      {"earlier", L"15.0.516.32",
       {{kRegistryValueMismatch},
        L"The registry value 'SOFTWARE\\Vendor\\Product/ConfiguredVersion' mismatch. Expected value: 15.0.620.29."}},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    Seed(kKey, L"ConfiguredVersion", std::wstring(c.stored));
    ExpectAnswer(*CreateRegistryValueValidator(kKey, L"ConfiguredVersion", L"15.0.620.29", NotLower), c.expected,
                 c.name);
  }
}

// Validate does not wrap this error in kRegistryValueUnreadable, so a caller whose comparison can
// raise must be ready for an exception besides the returned error.
TEST(RegistryValueValidator, AComparisonThatRaisesLeavesValidate) {
  TestMachine machine;
  Seed(kKey, L"ConfiguredVersion", std::wstring(L"not a version"));
  try {
    CreateRegistryValueValidator(kKey, L"ConfiguredVersion", L"15.0.620.29", NotLower)->Validate();
    FAIL() << "the comparison's error must pass";
  } catch (const Common::Error& e) {
    EXPECT_EQ(DedIzeriz::kNotAVersion, e.GetCode());
  }
}

// The 64-bit view answers whenever it can be read; only a failed read turns to
// the 32-bit view, whose failure is then the answer.
TEST(AnyPlatformRegistryValueValidator, SixtyFourBitViewFirst) {
  // With 0 in the 64-bit branch and 1 in the 32-bit one the answer is a mismatch, although the
  // second value would match: a value that was read and differs is no failed read.
  struct Case {
    const char* name;
    // Without a value the branch is not seeded at all, so its key is missing too.
    std::optional<std::uint32_t> value64, value32;
    Expected expected;
  } cases[] = {
      {"64-bit only", 1u, std::nullopt, {{}, nullptr}},
      {"32-bit only", std::nullopt, 1u, {{}, nullptr}},
      {"neither: the 32-bit view's missing key", std::nullopt, std::nullopt,
       {{kRegistryKeyMissing}, L"The registry key 'SOFTWARE\\Vendor\\Product' does not exist."}},
      {"a 64-bit mismatch is not rescued by the 32-bit view", 0u, 1u,
       {{kRegistryValueMismatch},
        L"The registry value 'SOFTWARE\\Vendor\\Product/Install' mismatch. Expected value: 1."}},
      {"32-bit mismatch", std::nullopt, 0u,
       {{kRegistryValueMismatch},
        L"The registry value 'SOFTWARE\\Vendor\\Product/Install' mismatch. Expected value: 1."}},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    if (c.value64) Seed(kKey, L"Install", *c.value64);
    if (c.value32) Seed(kKey32, L"Install", *c.value32);
    ExpectAnswer(*CreateAnyPlatformRegistryValueValidator(kKey, L"Install", 1u), c.expected, c.name);
  }
}

TEST(AnyPlatformRegistryValueValidator, AnUnreadable64BitValueFallsBack) {
  TestMachine machine;
  // A number where the comparison needs text counts as a failed read, which is what opens the way
  // to the other view.
  Seed(kKey, L"PowerShellVersion", 2u);
  Seed(kKey32, L"PowerShellVersion", std::wstring(L"2.0"));
  EXPECT_TRUE(CreateAnyPlatformRegistryValueValidator(kKey, L"PowerShellVersion", L"2.0.0.0", NotLower)
                  ->Validate()
                  .IsEmpty());
}

TEST(HasRegistryKey, PresentMissingOrUnreadable) {
  TestMachine machine;
  Seed(kKey, L"Install", 1u);
  DiagnosticsTest::SeedClosedKey(L"SOFTWARE\\Closed");
  const Windows::RegistryKey registry(Platform::HKEY_LOCAL_MACHINE, 2);
  EXPECT_TRUE(DedIzeriz::HasRegistryKey(registry, kKey));
  EXPECT_FALSE(DedIzeriz::HasRegistryKey(registry, L"SOFTWARE\\Vendor\\Other"));
  // The same path leads view 3 to the 32-bit branch, where nothing was seeded.
  EXPECT_FALSE(DedIzeriz::HasRegistryKey(Windows::RegistryKey(Platform::HKEY_LOCAL_MACHINE, 3), kKey));
  try {
    DedIzeriz::HasRegistryKey(registry, L"SOFTWARE\\Closed");
    FAIL() << "access denied is no absence";
  } catch (const Common::Error& e) {
    EXPECT_EQ(DedIzeriz::kRegistryKeyUnreadable, e.GetCode());
    EXPECT_EQ(L"Failed to read registry key 'SOFTWARE\\Closed'.", e.GetText());
    // 0x80070005 is E_ACCESSDENIED, the HRESULT form of Win32 error 5; the cause keeps it so that
    // the reason for the failure is not lost.
    EXPECT_EQ(0x80070005u, DiagnosticsTest::SystemCode(e.GetCause()));
  }
}

// Nothing is the answer only for a missing value under an existing key. A missing key raises, as
// does a value of another type, even if its text reads as a number like "7".
TEST(ReadOptionalDword, OnlyAMissingValueIsNothing) {
  TestMachine machine;
  Seed(kKey, L"Install", 7u);
  Seed(kKey, L"Text", std::wstring(L"7"));
  const auto root = Platform::HKEY_LOCAL_MACHINE;
  EXPECT_EQ(Core::Optional<std::uint32_t>(7u), DedIzeriz::ReadOptionalDword(root, kKey, L"Install"));
  EXPECT_FALSE(DedIzeriz::ReadOptionalDword(root, kKey, L"Missing"));
  struct Case {
    const wchar_t* key;
    const wchar_t* name;
    std::uint32_t raised;
  } raising[] = {{L"SOFTWARE\\Vendor\\Product", L"Text", Common::kRegistryValueTypeMismatch},
                 {L"SOFTWARE\\Vendor\\Missing", L"Install", Common::kRegistrySubkeyNotFound}};
  for (const Case& c : raising) {
    try {
      DedIzeriz::ReadOptionalDword(root, c.key, c.name);
      ADD_FAILURE() << "must raise";
    } catch (const Common::Error& e) {
      EXPECT_EQ(c.raised, e.GetCode());
    }
  }
  // Stands in for the registry with a code that does not mean a missing value; such an error must
  // be raised and not be turned into nothing.
  const DedIzeriz::DwordReader broken = [](Platform::HKEY, const std::wstring&, const std::wstring&, std::uint32_t&) {
    return Common::Error(COMMON_ERROR_LOCATION, 0x1234, L"broken");
  };
  EXPECT_THROW(DedIzeriz::ReadOptionalDword(broken, root, kKey, L"Install"), Common::Error);
}

}  // namespace
