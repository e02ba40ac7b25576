// Safe names for new disk files.

#include <gtest/gtest.h>

#include "vsphere/vm/disk_file_name.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::MakeDiskFileName;

TEST(DiskFileNameTest, StemUpToTheLastExtensionWithUnsafeBytesReplaced) {
  // The name is cut at the last ".vmdk", compared with case, and whatever follows is dropped, so
  // "a.vmdk.bak" becomes "a". Replacement goes byte by byte: the two-byte é turns into two
  // underscores, and "../../" into six.
  const std::pair<std::string, std::string> cases[] = {
      {"My Disk.vmdk", "My_Disk.vmdk"},
      {"data", "data.vmdk"},
      {"a.vmdk.bak", "a.vmdk"},
      {"a.vmdk.vmdk", "a_vmdk.vmdk"},
      {"disk.VMDK", "disk_VMDK.vmdk"},
      {"\xC3\xA9t\xC3\xA9", "__t__.vmdk"},
      {"../../etc/passwd", "______etc_passwd.vmdk"},
      {"", ".vmdk"},
      {".vmdk", ".vmdk"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(MakeDiskFileName(name), expected) << name;
}

TEST(DiskFileNameTest, LongStemsEndInANewGuid) {
  const std::string fits(75, 'a');
  EXPECT_EQ(MakeDiskFileName(fits), fits + ".vmdk");

  // The stem has 76 bytes, one more than the 75 that fit. Its first 38 are kept, and an underscore
  // and a 36-character GUID bring it back to 75, or 80 with the extension.
  const std::string longer = std::string(38, 'b') + std::string(38, 'c');
  const std::string first = MakeDiskFileName(longer + ".vmdk");
  ASSERT_EQ(first.size(), 80u);
  EXPECT_EQ(first.substr(0, 39), std::string(38, 'b') + "_");
  EXPECT_EQ(first.substr(75), ".vmdk");
  // The GUID starts at 39, so its first dash comes eight digits later, at 47.
  EXPECT_EQ(first[47], '-');
  EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF-", 39), 75u);
  // The same stem gives another name, because each call makes a new GUID.
  EXPECT_NE(MakeDiskFileName(longer), first);
  EXPECT_EQ(MakeDiskFileName(std::string(5000, 'x')).size(), 80u);
}

}  // namespace
}  // namespace VsphereTest
