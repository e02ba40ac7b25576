/*
 * Checks where temporary directories are created, which permissions they get and that a directory
 * goes, with its contents, when its object is destroyed. Two objects on the same base show that
 * the folders are separate: removing one leaves the other.
 */
#include "installer/domain/temporary/temporary_directory.h"

#include <gtest/gtest.h>

#include <memory>

#include "installer/domain/domain_test_support.h"
#include "installer/domain/temporary/temporary_resources.h"
#include "platform/files/drive_map.h"
#include "platform/files/path_system.h"

namespace EnterpriseInstaller {
namespace {

using DomainTest::FilesTest;

using DomainTest::HostOf;

TEST_F(FilesTest, TemporaryDirectoriesAreOwnerOnlyFoldersRemovedWithTheirObject) {
  const std::wstring base = WinPath("missing/base");
  // Held by pointer so that it can be destroyed while the second one is still alive.
  auto first = std::make_unique<TemporaryDirectory>(base);
  TemporaryDirectory second(base);
  const std::string firstHost = HostOf(first->GetPath());
  const std::string secondHost = HostOf(second.GetPath());
  EXPECT_NE(firstHost, secondHost);
  EXPECT_EQ(first->GetPath().back(), L'\\');
  EXPECT_EQ(std::filesystem::status(firstHost).permissions(), std::filesystem::perms::owner_all);
  // GUID name, upper-case hexadecimal.
  const std::wstring name = first->GetPath().substr(base.size() + 1, 36);
  // The 36 characters are 32 digits and 4 hyphens; the offset of one steps over the separator
  // after the base.
  EXPECT_EQ(name.find_first_not_of(L"0123456789ABCDEF-"), std::wstring::npos) << name;

  // A file in a subfolder makes sure that removal is recursive, since a plain directory removal
  // would fail here.
  DomainTest::WriteHostFile(firstHost + "/sub/file", "x");
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(firstHost));
  EXPECT_TRUE(std::filesystem::is_directory(secondHost));
}

TEST_F(FilesTest, TemporaryDirectoryWithoutBaseLiesInTheSystemTemporaryFolder) {
  TemporaryDirectory temporary;
  wchar_t buffer[300] = {};
  // If this call failed, the buffer would stay empty and the prefix test below would pass for any
  // path.
  ASSERT_GT(Platform::GetTempPathW(300, buffer), 0u);
  EXPECT_EQ(temporary.GetPath().rfind(buffer, 0), 0u) << temporary.GetPath().c_str();
}

TEST_F(FilesTest, TemporaryDirectoryOnAFileFails) {
  DomainTest::WriteHostFile(Host("file"), "x");
  Common::Error error = DomainTest::Raised([&] { TemporaryDirectory temporary(WinPath("file")); });
  EXPECT_TRUE(error.IsSet());
  // Only the upper 16 bits are compared; the lower half of the code is left open.
  EXPECT_EQ(error.GetCode() >> 16, 0x0004u) << error.GetFullTextUtf8();
}

}  // namespace
}  // namespace EnterpriseInstaller
