/*
 * Checks the pure path functions: resolving a path against a base directory, measuring the root of
 * a path, and judging a single name. Their tests are tables, with a row for each shape of input
 * and its expected answer, so a new case is a new row. The last test compares the current
 * directory with what the platform layer reports.
 */
#include "files/paths/path_names.h"

#include "platform/files/path_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in the resolves column for false, so that refused paths stand out in the table.
constexpr bool kFails = false;

struct ResolveCase {
  std::wstring base;
  std::wstring path;
  bool streams;
  bool wildcards;
  bool resolves;
  // For refused paths this is not compared, because the output must then keep its earlier content.
  std::wstring result;
};

TEST(PathResolve, TableOfPathShapes) {
  const std::wstring work = L"C:\\work\\";
  const std::wstring any = L"D:\\elsewhere\\";
  // 255 characters are the longest element accepted; the table adds one more to show the refusal.
  const std::wstring longName(255, L'n');
  const std::vector<ResolveCase> cases = {
      {work, L"a\\b", false, false, true, L"C:\\work\\a\\b\\"},
      {work, L"..\\x", false, false, true, L"C:\\x\\"},
      {work, L"..\\..\\..", false, false, true, L""},
      {work, L".", false, false, true, L"C:\\work\\"},
      {work, L"\\x", false, false, true, L"C:\\x\\"},
      {work, L"D:y", false, false, true, L"D:\\y\\"},
      {work, L"C:y", false, false, true, L"C:\\work\\y\\"},
      {work, L"c:y", false, false, kFails, L""},
      {work, L"d:\\y", false, false, true, L"D:\\y\\"},
      {work, L"C:", false, false, true, L"C:\\work\\"},
      {work, L"D:", false, false, true, L"D:\\"},
      {work, L"//srv/sh/f", false, false, true, L"\\\\srv\\sh\\f\\"},
      {any, L"\\\\?\\c:\\dir", false, false, true, L"C:\\dir\\"},
      {any, L"\\\\?\\UNC\\srv\\sh", false, false, true, L"\\\\srv\\sh\\"},
      {any, L"\\\\?\\GLOBALROOT\\x", false, false, true, L"\\\\?\\GLOBALROOT\\x\\"},
      {any, L"\\\\", false, false, kFails, L""},
      {any, L"\\\\?\\", false, false, kFails, L""},
      {work, L"a<b", false, false, kFails, L""},
      {work, L"a|b", false, false, kFails, L""},
      {work, L"a\tb", false, false, kFails, L""},
      {work, L"a\"b", false, false, kFails, L""},
      {work, L"a*", false, false, kFails, L""},
      {work, L"a?", false, false, kFails, L""},
      {work, L"a*", false, true, true, L"C:\\work\\a*\\"},
      {work, longName + L"x", false, false, kFails, L""},
      {work, longName, false, false, true, work + longName + L"\\"},
      {work, L"f:s", true, false, true, L"C:\\work\\f:s\\"},
      {work, L":s", true, false, true, L"C:\\work:s\\"},
      {L"C:\\", L":s", true, false, true, L"C:\\:s\\"},
      {work, L"f:s:t", true, false, kFails, L""},
      {work, L"f:s\\x", true, false, kFails, L""},
      {work, L"f:", true, false, true, L"C:\\work\\f\\"},
      {work, L"f:s", false, false, kFails, L""},
      {L"", L"x", false, false, kFails, L""},
      {L"", L"C:", false, false, true, L"C:\\"},
      {L"", L"\\x", false, false, kFails, L""},
      {any, L"", false, false, kFails, L""},
      {work, L"a\\\\b//c\\.\\d\\..", false, false, true, L"C:\\work\\a\\b\\c\\"},
      {L"\\\\srv\\sh\\dir\\", L"\\x", false, false, true, L"\\\\srv\\sh\\x\\"},
  };
  for (const ResolveCase& c : cases) {
    // A marker that no row expects, so a refused path that still wrote to the output is noticed.
    std::wstring result = L"unchanged";
    const bool resolves = PathResolve(c.base, c.path.c_str(), c.streams, c.wildcards, result);
    EXPECT_EQ(resolves, c.resolves) << std::string(c.path.begin(), c.path.end());
    EXPECT_EQ(result, c.resolves ? c.result : L"unchanged") << std::string(c.path.begin(), c.path.end());
  }
}

TEST(PathRootLength, RootParts) {
  const std::vector<std::pair<std::wstring, std::size_t>> cases = {
      {L"", 0},
      {L"C:", 0},
      {L"C:\\dir\\", 3},
      {L"\\\\server\\share\\x\\", 15},
      {L"\\\\server\\", 0},
      {L"\\\\?\\name\\dir\\", 9},
  };
  for (const auto& [path, length] : cases) {
    EXPECT_EQ(PathRootLength(path), length) << std::string(path.begin(), path.end());
  }
}

TEST(ValidateFileName, Elements) {
  struct Case {
    std::wstring name;
    bool wildcards;
    // 1 is a plain name, 2 a name with wildcards where they are allowed, and 0 a refused name.
    int answer;
  };
  const std::vector<Case> cases = {
      {L"a.txt", false, 1},     {L"a*.txt", true, 2},  {L"a*.txt", false, 0}, {L"a?", true, 2},
      {L"a/b", false, 0},       {L"a\\b", false, 0},   {L"a:b", false, 0},    {L"..", false, 0},
      {L".", false, 0},         {L"", false, 0},       {L"a<b", true, 0},     {L"a\x1f", false, 0},
      {std::wstring(255, L'x'), false, 1},             {std::wstring(256, L'x'), false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValidateFileName(c.name.c_str(), c.wildcards), c.answer) << c.name.size();
  }
  // Null is refused like an empty name, even with wildcards allowed.
  EXPECT_EQ(ValidateFileName(nullptr, true), 0);
}

TEST(GetCurrentDirectoryPath, IsTheNormalizedCurrentDirectory) {
  wchar_t buffer[261];
  const std::uint32_t length = Platform::GetCurrentDirectoryW(261, buffer);
  ASSERT_GT(length, 0u);
  std::wstring expected(buffer, length);
  // The system gives a closing backslash for the root of a drive, such as C:\, but not for other
  // directories, so it is added only when absent.
  if (expected.back() != L'\\') expected += L'\\';
  EXPECT_EQ(GetCurrentDirectoryPath(), expected);
}

}  // namespace
