/*
 * Drives Execute with lambdas that play system functions filling a caller's buffer. Execute offers
 * a capacity, repeats the call with a larger buffer while the function asks for more data, and
 * returns the data or throws an error with the given context outermost. Chain flattens such an
 * error into a list of codes, so one comparison covers both the codes and their nesting.
 */
#include "discovery/common/win_api_executor.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cluster/cluster.h"

namespace {

using namespace DedIzeriz;
using WinApi::Detail::CallResultKind;
using WinApi::Detail::Execute;

constexpr std::uint32_t kContextCode = 0x15D0028;

Common::Error Context() { return Common::Error(COMMON_ERROR_LOCATION, kContextCode, L"Failed to retrieve the machine name."); }

// Lists the codes from the outermost error to the innermost cause. A node with code 0xFFF0 is
// listed by its "code" parameter, since its own code would not tell one such failure from another.
std::vector<std::uint64_t> Chain(const Common::Error& error) {
  std::vector<std::uint64_t> codes;
  for (Common::Error e = error; !e.IsEmpty(); e = e.GetCause()) {
    const auto* node = e.GetNode();
    codes.push_back(e.GetCode() == 0xFFF0 ? node->type->GetNumberParam(node, "code") : e.GetCode());
  }
  return codes;
}

TEST(Executor, GrowsToTheReportedSizePlusOne) {
  std::vector<std::uint32_t> capacities;
  // The first call gets 255 and reports 300, so the second gets 301. That one reports 700, so the
  // third gets 701 and succeeds with 5, which becomes the data size although the buffer is larger.
  const std::vector<std::uint32_t> needed{300, 700, 5};
  const auto bytes = Execute<std::uint8_t>(
      CallResultKind::Status, 255,
      [&](std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& size) -> std::uint32_t {
        capacities.push_back(capacity);
        size = needed[capacities.size() - 1];
        if (capacities.size() < 3) return Platform::Win32::ERROR_MORE_DATA;
        for (std::uint32_t i = 0; i < size; ++i) buffer[i] = static_cast<std::uint8_t>('a' + i);
        return 0;
      },
      Context);
  EXPECT_EQ((std::vector<std::uint32_t>{255, 301, 701}), capacities);
  ASSERT_EQ(5u, bytes->GetDataSize());
  EXPECT_EQ("abcde", std::string(reinterpret_cast<const char*>(bytes->GetData()), 5));
}

TEST(Executor, OutcomeByResultKind) {
  // An Indicator result fails on zero and takes its code from the last error, with 1 standing in
  // when that is 0. A Status result is itself the code, and the last error is ignored. Codes
  // appear in HRESULT form: 1722 is 0x6BA and becomes 0x800706BA.
  struct Case {
    const char* name;
    CallResultKind kind;
    std::uint32_t result;
    std::uint32_t lastError;
    std::vector<std::uint64_t> chain;  // empty: success
  } cases[] = {
      {"indicator success", CallResultKind::Indicator, 1, 5, {}},
      {"indicator failure", CallResultKind::Indicator, 0, 5, {kContextCode, kSystemError, 0x80070005}},
      {"failure without a code", CallResultKind::Indicator, 0, 0, {kContextCode, kSystemError, 0x80070001}},
      {"status success", CallResultKind::Status, 0, 5, {}},
      {"status failure", CallResultKind::Status, 1722, 0, {kContextCode, kSystemError, 0x800706BA}},
  };
  for (const Case& c : cases) {
    // Stays empty when nothing is thrown, which gives the empty chain of the success rows.
    Common::Error raised;
    try {
      const auto text = Execute<wchar_t>(
          c.kind, 10,
          [&](wchar_t* buffer, std::uint32_t, std::uint32_t& size) {
            buffer[0] = L'x';
            size = 1;
            Platform::SetLastError(c.lastError);
            return c.result;
          },
          Context);
      EXPECT_EQ(L"x", Detail::ReinterpretAsWide(*text)) << c.name;
    } catch (const Common::Error& e) {
      raised = e;
    }
    EXPECT_EQ(c.chain, Chain(raised)) << c.name;
  }
}

TEST(Executor, AFunctionThatAlwaysWantsMoreIsAFailureAfterBoundedCalls) {
  int calls = 0;
  try {
    Execute<wchar_t>(
        CallResultKind::Status, 1,
        [&](wchar_t*, std::uint32_t capacity, std::uint32_t& size) {
          ++calls;
          // Reporting the capacity as the needed size makes each new buffer one element larger, so
          // the calls would go on without end if Execute did not count them. The last
          // ERROR_MORE_DATA, 234 or 0xEA, then becomes the cause.
          size = capacity;  // never enough
          return Platform::Win32::ERROR_MORE_DATA;
        },
        Context);
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ((std::vector<std::uint64_t>{kContextCode, kSystemError, 0x800700EA}), Chain(e));
  }
  EXPECT_EQ(WinApi::Detail::kMaxCalls, calls);
}

TEST(Executor, ErrorsOfTheCallGoUnderTheContext) {
  try {
    Execute<wchar_t>(
        CallResultKind::Status, 1,
        [](wchar_t*, std::uint32_t, std::uint32_t&) -> std::uint32_t {
          throw Common::Error(COMMON_ERROR_LOCATION, 0x15D0002, L"inner");
        },
        Context);
    FAIL();
  } catch (const Common::Error& e) {
    // An error thrown inside the call becomes the direct cause of the context, with no
    // kSystemError between them.
    EXPECT_EQ((std::vector<std::uint64_t>{kContextCode, 0x15D0002}), Chain(e));
  }
}

}  // namespace
