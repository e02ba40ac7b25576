/*
 * Pins down with tables how paths are joined and split as text, above all for doubled, trailing
 * and missing separators.
 */
#include "installer/domain/text/installer_paths.h"

#include <gtest/gtest.h>

namespace EnterpriseInstaller {
namespace {

struct Case {
  std::wstring in;
  std::wstring out;
};

TEST(InstallerPaths, CombinePath) {
  // A separator is added only between two non-empty parts and only if the first does not already
  // end in one. Existing slashes stay as they are.
  EXPECT_EQ(CombinePath(L"C:\\a", L"b.msi"), L"C:\\a\\b.msi");
  EXPECT_EQ(CombinePath(L"", L"b.msi"), L"b.msi");
  EXPECT_EQ(CombinePath(L"C:/a/", L"b"), L"C:/a/b");
  EXPECT_EQ(CombinePath(L"C:\\a\\", L"b"), L"C:\\a\\b");
  EXPECT_EQ(CombinePath(L"C:\\a", L""), L"C:\\a");
}

TEST(InstallerPaths, GetParentPath) {
  // Slashes become backslashes and the text is cut at the last one. With "a//b" the first of the
  // two separators therefore remains, and a trailing separator is all that "C:\a\b\" loses.
  const Case cases[] = {{L"C:/a/b/c.txt", L"C:\\a\\b"}, {L"C:\\a\\b\\", L"C:\\a\\b"}, {L"name", L""},
                        {L"", L""},                     {L"a//b", L"a\\"},          {L"\\x", L""}};
  for (const Case& c : cases) EXPECT_EQ(GetParentPath(c.in), c.out) << c.in;
}

TEST(InstallerPaths, GetFileName) {
  // Trailing separators are dropped before the last part is taken, so a folder path gives the
  // folder's name.
  const Case cases[] = {{L"C:\\a\\b.msi", L"b.msi"}, {L"C:\\a\\dir\\\\", L"dir"}, {L"a/dir/", L"dir"},
                        {L"name", L"name"},          {L"", L""},                  {L"\\\\", L""}};
  for (const Case& c : cases) EXPECT_EQ(GetFileName(c.in), c.out) << c.in;
}

TEST(InstallerPaths, GetFileExtension) {
  // Takes what follows the last dot, in its original case, without regard to separators:
  // "d.x\file" gives "x\file".
  const Case cases[] = {{L"a.MSI", L"MSI"}, {L"a.tar.gz", L"gz"}, {L"name.", L""},
                        {L"name", L""},     {L"d.x\\file", L"x\\file"}};
  for (const Case& c : cases) EXPECT_EQ(GetFileExtension(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace EnterpriseInstaller
