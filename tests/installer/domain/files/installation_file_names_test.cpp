/*
 * Pins which names count as staying inside a folder, with either slash as separator, by running
 * one table through IsSafeRelativeName.
 */
#include "installer/domain/files/installation_file_names.h"

#include <gtest/gtest.h>

namespace EnterpriseInstaller {
namespace {

TEST(InstallationFileNames, OnlyNamesInsideTheFolderPass) {
  // Only a whole ".." component is refused, so "..x" passes but "a\\.." does not, though it leads
  // back to the folder itself. The explicit length 3 keeps the embedded null; otherwise the string
  // would be just "a", an accepted name.
  const std::pair<std::wstring, bool> cases[] = {
      {L"setup.msi", true},       {L"ru/resource.xml", true}, {L"a\\b\\c.db", true},
      {L"..x", true},             {L"x..", true},             {L"", false},
      {L"..", false},             {L"../x", false},           {L"a/../../x", false},
      {L"a\\..", false},          {L"/etc/passwd", false},    {L"\\x", false},
      {L"C:x", false},            {L"C:\\x", false},          {L"a:stream", false},
      {std::wstring(L"a\0b", 3), false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(IsSafeRelativeName(name), safe) << name.c_str();
}

}  // namespace
}  // namespace EnterpriseInstaller
