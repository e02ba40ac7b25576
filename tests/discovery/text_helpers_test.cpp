/*
 * Pins the edge cases of the string helpers, and which wrapped errors still count as return codes.
 */
#include "discovery/common/text_helpers.h"

#include <gtest/gtest.h>

#include "core/error/error_kind.h"
#include "discovery/diagnostics/validation.h"

namespace {

using namespace DedIzeriz;

TEST(TextHelpers, CaseInsensitiveComparisons) {
  EXPECT_TRUE(EqualsIgnoreCase(L"Exchange Servers", L"EXCHANGE servers"));
  EXPECT_FALSE(EqualsIgnoreCase(L"abc", L"abd"));
  EXPECT_TRUE(StartsWithIgnoreCase(L"CN=Server", L"cn="));
  // An empty prefix matches any text, and a text shorter than its prefix does not match.
  EXPECT_TRUE(StartsWithIgnoreCase(L"x", L""));
  EXPECT_FALSE(StartsWithIgnoreCase(L"cn", L"cn="));
}

TEST(TextHelpers, DecimalIntegers) {
  // A sign is optional but needs a digit after it, and nothing else may surround the digits.
  for (const wchar_t* yes : {L"42", L"-7", L"+0"}) EXPECT_TRUE(IsDecimalInteger(yes));
  for (const wchar_t* no : {L"", L"+", L" 42", L"4 2", L"42x", L"0x1A"}) EXPECT_FALSE(IsDecimalInteger(no));
}

TEST(TextHelpers, NamesAndDomains) {
  EXPECT_EQ(L"bc", SubstringFrom(L"abc", 1));
  EXPECT_EQ(L"", SubstringFrom(L"a", 1));
  // A start beyond the end gives an empty string, where std::wstring::substr would throw
  // std::out_of_range.
  EXPECT_EQ(L"", SubstringFrom(L"a", 7));
  EXPECT_EQ(L"dag.corp.local", AppendDomainSuffix(L"dag", L"corp.local"));
  // The suffix may bring its own dot, which is not doubled. An empty suffix adds no dot either.
  EXPECT_EQ(L"dag.corp.local", AppendDomainSuffix(L"dag", L".corp.local"));
  EXPECT_EQ(L"dag", AppendDomainSuffix(L"dag", L""));
  EXPECT_EQ(L"corp.local", GetDomainPart(L"ex01.corp.local"));
  EXPECT_EQ(L"", GetDomainPart(L"ex01"));
  // Without a dot the whole name goes into the first half.
  EXPECT_EQ((std::pair<std::wstring, std::wstring>{L"ex01", L""}), SplitAtFirstDot(L"ex01"));
}

TEST(ErrorIsReturnCode, LooksThroughTracingWrappers) {
  constexpr Common::ErrorKind kTraced{true, "WN", "TraceLevel,$module"};
  const Common::Error returnCode = Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, 0x5B0001, L"user");
  Common::Error wrapped = kTraced.Make(COMMON_ERROR_LOCATION, 0x5B0002, {L"traced", 1});
  wrapped.SetCause(returnCode);
  // This wrapper differs from the one before in its number alone, 2 instead of 1, and has the same
  // cause. That is enough for the return code below it to stop counting, so the check depends on
  // the wrapper's parameters and not just on its code.
  Common::Error otherLevel = kTraced.Make(COMMON_ERROR_LOCATION, 0x5B0002, {L"traced", 2});
  otherLevel.SetCause(returnCode);
  EXPECT_TRUE(Diagnostics::ErrorIsReturnCode(returnCode));
  EXPECT_TRUE(Diagnostics::ErrorIsReturnCode(wrapped));
  EXPECT_FALSE(Diagnostics::ErrorIsReturnCode(otherLevel));
  EXPECT_FALSE(Diagnostics::ErrorIsReturnCode(Common::Error()));
}

}  // namespace
