/*
 * Checks that archive entries are written into the resources' folder, under their own name with
 * Extract or under a given one with ExtractZipFile. A missing entry and a target name that leads
 * out of the folder raise the same error code.
 */
#include "installer/domain/temporary/temporary_resources.h"

#include <gtest/gtest.h>

#include "installer/domain/domain_test_support.h"
#include "platform/files/drive_map.h"

namespace EnterpriseInstaller {
namespace {

using DomainTest::FilesTest;

using DomainTest::HostOf;

TEST_F(FilesTest, TemporaryResourcesExtractArchiveEntries) {
  DomainTest::UseTestModuleZip();
  TemporaryResources resources(WinPath("base"));
  const std::wstring path = resources.Extract(L"payload.bin");
  EXPECT_EQ(path, resources.GetPath() + L"payload.bin");
  EXPECT_EQ(DomainTest::ReadFile(HostOf(path)), DomainTest::kPayload);
  resources.ExtractZipFile(L"sub/inner.txt", L"renamed.txt");
  EXPECT_EQ(DomainTest::ReadFile(HostOf(resources.GetPath() + L"renamed.txt")), DomainTest::kInner);
}

TEST_F(FilesTest, TemporaryResourcesRefuseMissingEntriesAndEscapingNames) {
  DomainTest::UseTestModuleZip();
  TemporaryResources resources(WinPath("base"));
  EXPECT_EQ(DomainTest::Raised([&] { resources.Extract(L"missing.bin"); }).GetCode(), 0x624E20u);
  // The entry itself exists, so it is the target name that causes the error.
  EXPECT_EQ(DomainTest::Raised([&] { resources.ExtractZipFile(L"payload.bin", L"../escaped.bin"); }).GetCode(),
            0x624E20u);
  // The resources' folder lies directly in the base, so one step up would have put the file here.
  EXPECT_FALSE(std::filesystem::exists(Host("base/escaped.bin")));
}

}  // namespace
}  // namespace EnterpriseInstaller
