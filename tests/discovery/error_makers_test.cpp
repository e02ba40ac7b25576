/*
 * Builds errors through the maker functions and reads them back as lists of codes, texts and node
 * parameters. Codes and Two serve the chain test, while the formatted family is checked through
 * the text and the parameters of single nodes.
 */
#include "discovery/common/error_makers.h"

#include <gtest/gtest.h>

namespace {

using namespace DedIzeriz;

std::vector<std::uint32_t> Codes(const Common::Error& error) {
  std::vector<std::uint32_t> codes;
  for (const auto& e : ListErrorChain(error)) codes.push_back(e.GetCode());
  return codes;
}

Common::Error Two(std::uint32_t head, std::uint32_t cause) {
  Common::Error error(COMMON_ERROR_LOCATION, head, L"head");
  error.SetCause(Common::Error(COMMON_ERROR_LOCATION, cause, L"cause"));
  return error;
}

TEST(ErrorMakers, ChainsKeepBothChainsInOrder) {
  const Common::Error first = Two(0x15D0001, 0x15D0002);
  const Common::Error second = Two(0x15D0003, 0x15D0004);
  // The second chain is hung behind the last cause of the first, so the head and cause of the
  // first stay in front.
  EXPECT_EQ((std::vector<std::uint32_t>{0x15D0001, 0x15D0002, 0x15D0003, 0x15D0004}), Codes(ChainErrors(first, second)));
  EXPECT_EQ((std::vector<std::uint32_t>{0x15D0001, 0x15D0002}), Codes(first)) << "the first error is not changed";
  // An empty first error adds nothing, and the result is the second chain alone.
  EXPECT_EQ(Codes(second), Codes(ChainErrors(Common::Error(), second)));
  EXPECT_TRUE(ListErrorChain(Common::Error()).empty());
}

TEST(ErrorMakers, FormattedFamily) {
  // With one argument only {0} is replaced, and {1} stays in the text as written.
  EXPECT_EQ(L"Value a and {1}.", MakeFormattedError(COMMON_ERROR_LOCATION, 0x15D0002, L"Value {0} and {1}.", L"a").GetText());
  const Common::Error returnCode = MakeFormattedReturnCodeError(COMMON_ERROR_LOCATION, 0x15D0002, L"{0}", 7);
  EXPECT_EQ(L"7", returnCode.GetText());
  EXPECT_EQ(1u, returnCode.GetNode()->type->GetNumberParam(returnCode.GetNode(), "IsReturnCode"));
  const Common::Error windows = MakeFormattedWindowsError(COMMON_ERROR_LOCATION, 0x15D0002, 5, L"{0}", L"x");
  const auto* cause = windows.GetCause().GetNode();
  // The Win32 code 5 is held by the cause as an HRESULT, 0x80070000 plus 5.
  EXPECT_EQ(0x80070005u, cause->type->GetNumberParam(cause, "code"));
  const Common::Error expression = MakeExpressionError(COMMON_ERROR_LOCATION, "mode != EHM_SILENT");
  EXPECT_STREQ("mode != EHM_SILENT", expression.GetNode()->type->GetTextParamA(expression.GetNode(), "Expression"));
}

}  // namespace
