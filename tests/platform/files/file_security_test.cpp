/*
 * Tests file security in two layers. The format tests turn descriptors into self-relative bytes
 * and back, pin the exact layout, and damage single bytes to see that parsing refuses them. The
 * fixture tests then store and read descriptors on files of drive C, using those same conversions
 * in the helpers Read and Write. They cover the default for files that nobody secured, the choice
 * of single parts, what children inherit from their folder, and the errors. Lists of entries are
 * compared in order, because the order of entries is part of their meaning.
 */
#include "platform/files/file_security.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/files/drive_map.h"
#include "support/machine_fixture.h"

namespace {

using namespace Platform;

Sid Admins() { return CreateWellKnownSid(WellKnownSid::BuiltinAdministrators); }
Sid Users() { return CreateWellKnownSid(WellKnownSid::BuiltinUsers); }
Sid System() { return CreateWellKnownSid(WellKnownSid::LocalSystem); }
Sid World() { return CreateWellKnownSid(WellKnownSid::World); }
Sid CreatorOwner() { return CreateWellKnownSid(WellKnownSid::CreatorOwner); }
// S-1-5-21-1-2-3-1001, shaped like an ordinary account, so that it differs from the well-known
// SIDs above.
Sid Someone() { return MakeSid(5, {21, 1, 2, 3, 1001}); }

// OI and CI pass an entry on to files and to folders below. IO keeps it from applying to the
// object that carries it, NP stops it after one level, and ID marks an entry that came from the
// parent.
constexpr std::uint8_t OI = Win32::OBJECT_INHERIT_ACE;
constexpr std::uint8_t CI = Win32::CONTAINER_INHERIT_ACE;
constexpr std::uint8_t IO = Win32::INHERIT_ONLY_ACE;
constexpr std::uint8_t NP = Win32::NO_PROPAGATE_INHERIT_ACE;
constexpr std::uint8_t ID = Win32::INHERITED_ACE;
constexpr std::uint8_t kAllow = Win32::ACCESS_ALLOWED_ACE_TYPE;
constexpr std::uint8_t kDeny = Win32::ACCESS_DENIED_ACE_TYPE;

std::vector<std::uint8_t> Bytes(const FileSecurityDescriptor& descriptor) {
  return MakeSelfRelativeSecurityDescriptor(descriptor);
}

TEST(FileSecurityFormat, DescriptorsSurviveTheSelfRelativeForm) {
  FileSecurityDescriptor full;
  full.control = Win32::SE_DACL_PROTECTED | Win32::SE_OWNER_DEFAULTED;
  full.owner = Someone();
  full.group = Users();
  full.dacl = std::vector<Ace>{{kDeny, 0, Win32::DELETE, World()}, {kAllow, OI | CI, Win32::FILE_ALL_ACCESS, Admins()}};
  full.sacl = std::vector<Ace>{{Win32::SYSTEM_AUDIT_ACE_TYPE, 0x80, Win32::GENERIC_ALL, World()}};
  FileSecurityDescriptor emptyDacl;
  // A list without entries is not the same as no list: on Windows the first grants nobody access
  // and the second grants everybody. The round trip has to keep them apart.
  emptyDacl.dacl = std::vector<Ace>{};
  FileSecurityDescriptor ownerOnly;
  ownerOnly.owner = Admins();
  // From nothing at all to all four parts, so absent parts must come back absent as well.
  for (const FileSecurityDescriptor& original : {FileSecurityDescriptor{}, ownerOnly, emptyDacl, full}) {
    const std::vector<std::uint8_t> bytes = Bytes(original);
    FileSecurityDescriptor parsed;
    ASSERT_TRUE(ParseSelfRelativeSecurityDescriptor(bytes.data(), bytes.size(), parsed));
    EXPECT_EQ(parsed, original);
  }
}

TEST(FileSecurityFormat, TheLayoutOfAnOwnerAndAnEmptyDacl) {
  FileSecurityDescriptor descriptor;
  descriptor.owner = Admins();
  descriptor.dacl = std::vector<Ace>{};
  // Numbers are little-endian: the control bytes 0x04, 0x80 are 0x8004, and 0x20, 2 is 544. The
  // header has 20 bytes, so the owner starts there; with two sub-authorities it takes 8 + 2 * 4 =
  // 16 bytes, which puts the DACL at 36. An offset of 0 means that the part is absent.
  const std::vector<std::uint8_t> expected = {
      1, 0, 0x04, 0x80,  // revision, control SE_SELF_RELATIVE | SE_DACL_PRESENT
      20, 0, 0, 0,       // owner
      0, 0, 0, 0,        // group
      0, 0, 0, 0,        // SACL
      36, 0, 0, 0,       // DACL
      1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0,  // S-1-5-32-544
      2, 0, 8, 0, 0, 0, 0, 0,                               // revision 2, size 8, no entries
  };
  EXPECT_EQ(Bytes(descriptor), expected);
}

TEST(FileSecurityFormat, MalformedDescriptorsAreRefused) {
  FileSecurityDescriptor descriptor;
  descriptor.owner = Admins();
  descriptor.dacl = std::vector<Ace>{{kAllow, 0, 1, World()}};
  // 64 bytes in all. Inside the list, its size is at 38 and its count at 40; the entry starts at
  // 44 with its type, has its size at 46, and its SID runs from 52 to the end.
  const std::vector<std::uint8_t> good = Bytes(descriptor);
  // owner at 20 (16 bytes), DACL at 36: header 8, one entry of 20 bytes.
  struct Case {
    const char* what;
    // Works on a copy of the valid bytes, so each row breaks one rule only.
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::uint32_t error;
  };
  // A SID may have 15 sub-authorities at most, so 16 is refused outright. With 15 it needs 8 + 60
  // = 68 bytes, more than the 20 left after the cut to 40; the DACL offset is cleared there so
  // that the SID is what fails. A second entry would begin at 64, where the data ends. An entry of
  // 12 leaves 4 bytes for a SID of 12, one of 24 exceeds the 20 that the list has, and three
  // sub-authorities need 20 bytes where 12 remain.
  const std::vector<Case> cases = {
      {"shorter than a header", [](auto& b) { b.resize(19); }, Win32::ERROR_INVALID_SECURITY_DESCR},
      {"another revision", [](auto& b) { b[0] = 2; }, Win32::ERROR_INVALID_SECURITY_DESCR},
      {"not self-relative", [](auto& b) { b[3] = 0; }, Win32::ERROR_INVALID_SECURITY_DESCR},
      {"owner beyond the end", [](auto& b) { b[4] = 200; }, Win32::ERROR_INVALID_SID},
      {"owner inside the header", [](auto& b) { b[4] = 4; }, Win32::ERROR_INVALID_SID},
      {"too many sub-authorities", [](auto& b) { b[21] = 16; }, Win32::ERROR_INVALID_SID},
      {"SID cut by the end", [](auto& b) { b[21] = 15; b.resize(40); b[16] = 0; }, Win32::ERROR_INVALID_SID},
      {"ACL larger than the rest", [](auto& b) { b[38] = 200; }, Win32::ERROR_INVALID_ACL},
      {"more entries than the ACL holds", [](auto& b) { b[40] = 2; }, Win32::ERROR_INVALID_ACL},
      {"entry smaller than its SID", [](auto& b) { b[46] = 12; }, Win32::ERROR_INVALID_ACL},
      {"entry beyond its ACL", [](auto& b) { b[46] = 24; }, Win32::ERROR_INVALID_ACL},
      {"object entry", [](auto& b) { b[44] = 5; }, Win32::ERROR_INVALID_ACL},
      {"SID inside an entry", [](auto& b) { b[53] = 3; }, Win32::ERROR_INVALID_ACL},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    c.damage(bytes);
    FileSecurityDescriptor parsed;
    SetLastError(0);
    EXPECT_FALSE(ParseSelfRelativeSecurityDescriptor(bytes.data(), bytes.size(), parsed)) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  FileSecurityDescriptor parsed;
  // A null pointer is refused even when the size claims that there are bytes.
  EXPECT_FALSE(ParseSelfRelativeSecurityDescriptor(nullptr, 100, parsed));
}

TEST(FileSecurityFormat, TheOwnerOfADescriptor) {
  FileSecurityDescriptor descriptor;
  descriptor.owner = Someone();
  descriptor.control = Win32::SE_OWNER_DEFAULTED;
  const std::vector<std::uint8_t> bytes = Bytes(descriptor);
  std::optional<Sid> owner;
  bool defaulted = false;
  ASSERT_TRUE(GetSecurityDescriptorOwner(bytes.data(), bytes.size(), owner, defaulted));
  EXPECT_EQ(owner, Someone());
  EXPECT_TRUE(defaulted);
  const std::vector<std::uint8_t> none = Bytes(FileSecurityDescriptor{});
  // Having no owner is a valid answer, not a failure. The variable still holds the owner from the
  // call before, so this also shows that it is cleared.
  ASSERT_TRUE(GetSecurityDescriptorOwner(none.data(), none.size(), owner, defaulted));
  EXPECT_FALSE(owner);
}

class FileSecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = std::make_unique<TestMachine>();
    drive_ = GetDriveFolder(L'C');
  }
  void TearDown() override { machine_.reset(); }

  // Written directly on the host, so no descriptor is given to the file and reading its security
  // shows the default or what the folder passes on.
  void MakeFile(const std::string& name) { std::ofstream(drive_ + "/" + name) << "x"; }
  void MakeFolder(const std::string& name) { std::filesystem::create_directories(drive_ + "/" + name); }

  // The parts asked for, as the system answers them.
  FileSecurityDescriptor Read(const wchar_t* path, std::uint32_t parts = 0xF) {
    // The usual two calls: the first has no buffer, must fail and reports the size; the second
    // gets a buffer of exactly that size. The default 0xF asks for owner, group, DACL and SACL
    // together.
    std::uint32_t needed = 0;
    EXPECT_FALSE(GetFileSecurityW(path, parts, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), Win32::ERROR_INSUFFICIENT_BUFFER);
    std::vector<std::uint8_t> buffer(needed);
    EXPECT_TRUE(GetFileSecurityW(path, parts, buffer.data(), needed, &needed));
    FileSecurityDescriptor descriptor;
    EXPECT_TRUE(ParseSelfRelativeSecurityDescriptor(buffer.data(), buffer.size(), descriptor));
    return descriptor;
  }

  // The descriptor may hold more than parts names; only the named parts are meant to be stored.
  bool Write(const wchar_t* path, std::uint32_t parts, const FileSecurityDescriptor& descriptor) {
    const std::vector<std::uint8_t> bytes = Bytes(descriptor);
    return SetFileSecurityW(path, parts, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }

  std::unique_ptr<TestMachine> machine_;
  std::string drive_;
};

TEST_F(FileSecurityTest, AFileNobodySecuredHasTheDefault) {
  MakeFile("plain.txt");
  MakeFolder("folder");
  const Sid owner = OpenProcessToken()->DefaultOwner();
  // All entries carry ID, as if they had come from a parent folder.
  const std::vector<Ace> forFile = {
      {kAllow, ID, Win32::FILE_ALL_ACCESS, Admins()},
      {kAllow, ID, Win32::FILE_ALL_ACCESS, System()},
      {kAllow, ID, Win32::FILE_GENERIC_READ | Win32::FILE_GENERIC_EXECUTE, Users()},
      {kAllow, ID, Win32::FILE_ALL_ACCESS, owner},
  };
  // The first three entries also pass on to children. The owner's entry does not, as it names one
  // account; the creator-owner entry after it applies only to children, where it stands for
  // whoever owns them.
  const std::vector<Ace> forFolder = {
      {kAllow, OI | CI | ID, Win32::FILE_ALL_ACCESS, Admins()},
      {kAllow, OI | CI | ID, Win32::FILE_ALL_ACCESS, System()},
      {kAllow, OI | CI | ID, Win32::FILE_GENERIC_READ | Win32::FILE_GENERIC_EXECUTE, Users()},
      {kAllow, ID, Win32::FILE_ALL_ACCESS, owner},
      {kAllow, OI | CI | IO | ID, Win32::GENERIC_ALL, CreatorOwner()},
  };
  const FileSecurityDescriptor file = Read(L"C:\\plain.txt");
  EXPECT_EQ(file.owner, owner);
  // All parts were asked for, so an absent group or SACL means that there is none, not that it was
  // left out of the request.
  EXPECT_FALSE(file.group);
  EXPECT_FALSE(file.sacl);
  EXPECT_EQ(file.dacl, forFile);
  EXPECT_EQ(Read(L"\\\\?\\C:\\folder").dacl, forFolder);
}

TEST_F(FileSecurityTest, OnlyThePartsAskedForAreReadAndWritten) {
  MakeFile("f");
  // Every part is filled in, so a part that is stored without being asked for shows up in the
  // checks below.
  FileSecurityDescriptor given;
  given.owner = Someone();
  given.group = Users();
  given.dacl = std::vector<Ace>{{kAllow, 0, Win32::FILE_GENERIC_READ, World()}};
  given.sacl = std::vector<Ace>{{Win32::SYSTEM_AUDIT_ACE_TYPE, 0x40, Win32::DELETE, World()}};
  given.control = Win32::SE_DACL_PROTECTED;
  const FileSecurityDescriptor before = Read(L"C:\\f");

  ASSERT_TRUE(Write(L"C:\\f", Win32::DACL_SECURITY_INFORMATION, given));
  FileSecurityDescriptor after = Read(L"C:\\f");
  EXPECT_EQ(after.owner, before.owner) << "the owner is kept";
  EXPECT_EQ(after.dacl, given.dacl);
  // The protection flag travels with the DACL, although it sits in the control word and not in the
  // list.
  EXPECT_EQ(after.control & Win32::SE_DACL_PROTECTED, Win32::SE_DACL_PROTECTED);
  EXPECT_FALSE(after.sacl);

  ASSERT_TRUE(Write(L"C:\\f", Win32::OWNER_SECURITY_INFORMATION | Win32::GROUP_SECURITY_INFORMATION |
                                  Win32::SACL_SECURITY_INFORMATION,
                    given));
  // The DACL is not named in the second write. The whole can only equal given if the list from the
  // first write was kept.
  EXPECT_EQ(Read(L"C:\\f"), given);

  struct Case {
    std::uint32_t parts;
    bool owner, group, dacl, sacl;
  };
  // Each row asks for a single part, and the other three must be absent even though the file has
  // them all by now.
  for (const Case& c : std::vector<Case>{{Win32::OWNER_SECURITY_INFORMATION, true, false, false, false},
                                         {Win32::GROUP_SECURITY_INFORMATION, false, true, false, false},
                                         {Win32::DACL_SECURITY_INFORMATION, false, false, true, false},
                                         {Win32::SACL_SECURITY_INFORMATION, false, false, false, true}}) {
    const FileSecurityDescriptor part = Read(L"C:\\f", c.parts);
    EXPECT_EQ(part.owner.has_value(), c.owner) << c.parts;
    EXPECT_EQ(part.group.has_value(), c.group) << c.parts;
    EXPECT_EQ(part.dacl.has_value(), c.dacl) << c.parts;
    EXPECT_EQ(part.sacl.has_value(), c.sacl) << c.parts;
  }
}

TEST_F(FileSecurityTest, AFolderPassesItsInheritableEntriesOn) {
  // Both children exist before the folder gets its list, so the new entries have to show on
  // existing children too.
  MakeFolder("top/sub");
  MakeFile("top/file");
  FileSecurityDescriptor top;
  top.dacl = std::vector<Ace>{
      {kAllow, OI, Win32::FILE_GENERIC_READ, Users()},             // files only
      {kAllow, CI, Win32::FILE_ALL_ACCESS, Admins()},               // folders only
      {kDeny, OI | CI | NP, Win32::DELETE, World()},                // one level
      {kAllow, 0, Win32::FILE_ALL_ACCESS, System()},                // the folder itself
      {kAllow, OI | CI | IO, Win32::GENERIC_READ, CreatorOwner()},  // the owner, mapped
  };
  ASSERT_TRUE(Write(L"C:\\top", Win32::DACL_SECURITY_INFORMATION, top));
  const Sid owner = OpenProcessToken()->DefaultOwner();
  // The entry for folders only and the one for the folder itself do not reach a file. The others
  // lose their inheritance flags, as a file has no children. The creator-owner entry becomes one
  // for the actual owner, with GENERIC_READ mapped to FILE_GENERIC_READ.
  const std::vector<Ace> file = {
      {kAllow, ID, Win32::FILE_GENERIC_READ, Users()},
      {kDeny, ID, Win32::DELETE, World()},
      {kAllow, ID, Win32::FILE_GENERIC_READ, owner},
  };
  // The entry for files only is kept with IO: it does not apply to sub, but waits for files below
  // it. The one-level entry applies here and drops OI, CI and NP, so it goes no further. The
  // creator-owner entry splits into one that applies to the owner now and one, still generic, that
  // is passed on.
  const std::vector<Ace> folder = {
      {kAllow, OI | IO | ID, Win32::FILE_GENERIC_READ, Users()},
      {kAllow, CI | ID, Win32::FILE_ALL_ACCESS, Admins()},
      {kDeny, ID, Win32::DELETE, World()},
      {kAllow, ID, Win32::FILE_GENERIC_READ, owner},
      {kAllow, OI | CI | IO | ID, Win32::GENERIC_READ, CreatorOwner()},
  };
  EXPECT_EQ(Read(L"C:\\top\\file").dacl, file);
  EXPECT_EQ(Read(L"C:\\top\\sub").dacl, folder);
}

TEST_F(FileSecurityTest, ANewFileTakesTheCreatorsOwnerAndItsExplicitEntriesFirst) {
  MakeFolder("top");
  FileSecurityDescriptor top;
  top.dacl = std::vector<Ace>{{kAllow, OI, Win32::FILE_GENERIC_READ, Users()}};
  ASSERT_TRUE(Write(L"C:\\top", Win32::DACL_SECURITY_INFORMATION, top));
  MakeFile("top/made");
  MakeFile("top/given");

  // No descriptor is given, so the file gets the default owner of the effective token and only
  // what its folder passes on.
  ASSERT_TRUE(InitializeFileSecurity(L"C:\\top\\made", nullptr));
  const FileSecurityDescriptor made = Read(L"C:\\top\\made");
  EXPECT_EQ(made.owner, GetEffectiveToken()->DefaultOwner());
  EXPECT_EQ(made.dacl, (std::vector<Ace>{{kAllow, ID, Win32::FILE_GENERIC_READ, Users()}}));

  SecurityDescriptor explicitDescriptor;
  explicitDescriptor.owner = Someone();
  explicitDescriptor.dacl = std::vector<Ace>{{kAllow, 0, Win32::FILE_ALL_ACCESS, Someone()}};
  ASSERT_TRUE(InitializeFileSecurity(L"C:\\top\\given", &explicitDescriptor));
  const FileSecurityDescriptor given = Read(L"C:\\top\\given");
  EXPECT_EQ(given.owner, Someone());
  // The file's own entry comes before the inherited one and has no ID flag. Since entries are
  // checked from the front, what was set on the file itself decides before what the folder says.
  EXPECT_EQ(given.dacl, (std::vector<Ace>{{kAllow, 0, Win32::FILE_ALL_ACCESS, Someone()},
                                          {kAllow, ID, Win32::FILE_GENERIC_READ, Users()}}));
}

TEST_F(FileSecurityTest, Failures) {
  MakeFile("f");
  // Valid and 28 bytes long: a header of 20 and an empty list of 8, with no owner. Cut to 24
  // bytes, the list loses half of its header, which is an ACL error and not a descriptor error.
  FileSecurityDescriptor noOwner;
  noOwner.dacl = std::vector<Ace>{};
  const std::vector<std::uint8_t> bytes = Bytes(noOwner);
  struct Case {
    const char* what;
    std::function<bool()> call;
    std::uint32_t error;
  };
  std::uint32_t needed = 0;
  const std::vector<Case> cases = {
      {"read a missing file", [&] { return GetFileSecurityW(L"C:\\missing", 0xF, nullptr, 0, &needed); },
       Win32::ERROR_FILE_NOT_FOUND},
      {"read in a missing folder", [&] { return GetFileSecurityW(L"C:\\no\\f", 0xF, nullptr, 0, &needed); },
       Win32::ERROR_PATH_NOT_FOUND},
      {"write a missing file",
       [&] { return SetFileSecurityW(L"C:\\missing", Win32::DACL_SECURITY_INFORMATION, bytes.data(), 100); },
       Win32::ERROR_FILE_NOT_FOUND},
      {"write without a descriptor",
       [&] { return SetFileSecurityW(L"C:\\f", Win32::DACL_SECURITY_INFORMATION, nullptr, 0); },
       Win32::ERROR_INVALID_SECURITY_DESCR},
      {"write a descriptor cut short",
       [&] { return SetFileSecurityW(L"C:\\f", Win32::DACL_SECURITY_INFORMATION, bytes.data(), 24); },
       Win32::ERROR_INVALID_ACL},
      {"write an owner that is not there",
       [&] {
         // The bytes themselves are well formed here; the refusal comes from asking for an owner
         // that the descriptor does not contain.
         return SetFileSecurityW(L"C:\\f", Win32::OWNER_SECURITY_INFORMATION, bytes.data(),
                                 static_cast<std::uint32_t>(bytes.size()));
       },
       Win32::ERROR_INVALID_OWNER},
  };
  for (const Case& c : cases) {
    // Each row must set its own error, not inherit the one before.
    SetLastError(0);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

}  // namespace
