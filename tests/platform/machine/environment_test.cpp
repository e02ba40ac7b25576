/*
 * Expands %name% references and reads, sets and removes variables on a TestMachine built at the
 * start of each test, comparing both texts and returned counts. Expand makes two calls, one for
 * the size and one for the text, and serves the table of expansions. The size test calls the
 * functions directly, because the counts for short buffers are its subject.
 */
#include "platform/machine/environment.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/last_error.h"
#include "support/machine_fixture.h"

using namespace Platform;

namespace {

std::wstring Expand(const wchar_t* text) {
  const std::uint32_t needed = ExpandEnvironmentStrings(text, nullptr, 0);
  std::wstring out(needed, L'\0');
  EXPECT_EQ(ExpandEnvironmentStrings(text, out.data(), needed), needed);
  // The count includes the terminating null, which the string must not keep: an empty text gives 1
  // and resizes to 0.
  out.resize(needed - 1);
  return out;
}

TEST(Environment, ExpandsDefinedReferencesOnly) {
  TestMachine machine;
  ASSERT_TRUE(SetEnvironmentVariable(L"OrvaTest", L"value"));
  struct Case {
    const wchar_t* source;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"%SystemRoot%\\system32", L"C:\\Windows\\system32"},
      {L"%systemroot%", L"C:\\Windows"},
      {L"%ORVATEST%-%OrvaTest%", L"value-value"},
      {L"%Undefined%", L"%Undefined%"},
      {L"50%", L"50%"},
      {L"50%%OrvaTest%", L"50%value"},
      {L"%%", L"%%"},
      {L"%Undefined%OrvaTest%", L"%Undefinedvalue"},
      {L"", L""},
      {L"%TEMP%", L"C:\\Windows\\TEMP"},
      {L"%ProgramFiles(x86)%", L"C:\\Program Files (x86)"},
      {L"%USERPROFILE%", L"C:\\Users\\Administrator"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.source), c.expected) << c.source;
}

TEST(Environment, SizesFollowWindows) {
  TestMachine machine;
  ASSERT_TRUE(SetEnvironmentVariable(L"OrvaTest", L"abc"));
  wchar_t small[3];
  EXPECT_EQ(ExpandEnvironmentStrings(L"%OrvaTest%", small, 3), 4u);
  EXPECT_EQ(GetEnvironmentVariable(L"ORVATEST", small, 3), 4u);
  wchar_t fits[4];
  // The count changes meaning on success: "abc" reports 4, terminator included, while the buffer
  // is too short, but 3 once it fits.
  EXPECT_EQ(GetEnvironmentVariable(L"OrvaTest", fits, 4), 3u);
  EXPECT_EQ(std::wstring(fits), L"abc");
  ASSERT_TRUE(SetEnvironmentVariable(L"OrvaTest", nullptr));
  EXPECT_EQ(GetEnvironmentVariable(L"OrvaTest", fits, 4), 0u);
  EXPECT_EQ(GetLastError(), Win32::ERROR_ENVVAR_NOT_FOUND);
  EXPECT_FALSE(SetEnvironmentVariable(L"A=B", L"x"));
}

}  // namespace
