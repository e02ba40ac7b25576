/*
 * Checks that Windows security descriptors survive being packed into blocks, given to new files
 * and folders, and written over existing ones. The first two tests run security_set on bare byte
 * blocks; the others use a fixture whose directory object is open on C:\work. Results are mostly
 * read back with the Platform calls in Security rather than through the directory code under test.
 * Failures are collected with TakeLastError, which also clears them before the next step. Files
 * written on the host below DriveC() show up under C:.
 */
#include "files/winnt/winnt_dir_security.h"

#include "core/fileobj/file_object_errors.h"
#include "files/paths/file_system_root.h"
#include "files/paths/file_ioctl.h"
#include "files/winnt/winnt_dir.h"
#include "files/files_test_support.h"
#include "platform/security/accounts.h"
#include "platform/files/file_security.h"
#include "platform/registry/registry.h"
#include "core/security/accounts_token.h"

namespace {

using FilesTest::FunctionParam;
using FilesTest::PathParam;
using FilesTest::WindowsCause;
namespace Win32 = Platform::Win32;
using Platform::Ace;
using Platform::FileSecurityDescriptor;
using Platform::Sid;

// Authority 5 followed by five sub-authorities, which as text is S-1-5-21-7-8-9-1001; the
// listing's owner is compared with that spelling.
Sid Someone() { return Platform::MakeSid(5, {21, 7, 8, 9, 1001}); }
Sid Users() { return Platform::CreateWellKnownSid(Platform::WellKnownSid::BuiltinUsers); }
constexpr std::uint8_t kAllow = Win32::ACCESS_ALLOWED_ACE_TYPE;

// Hands out attributes over one descriptor.
class FixedRights final : public access_rights {
 public:
  // The descriptor is taken by value, so a test can still compare results with its own copy.
  // attributes_ points at this object's own descriptor_, so the object has to stay in place while
  // its attributes are in use.
  explicit FixedRights(Platform::SecurityDescriptor descriptor) : descriptor_(std::move(descriptor)) {
    attributes_.securityDescriptor = &descriptor_;
  }
  const Platform::SECURITY_ATTRIBUTES* Create() override { return &attributes_; }
  std::uint32_t Prepare(const Platform::SECURITY_ATTRIBUTES*) override { return 0; }
  // Counted so that a test can tell the attributes were handed back once per operation.
  void Release(const Platform::SECURITY_ATTRIBUTES*) override { ++released; }
  int released = 0;

 private:
  Platform::SecurityDescriptor descriptor_;
  Platform::SECURITY_ATTRIBUTES attributes_;
};

// Asks for the size with no buffer, then fetches and parses the self-relative bytes. The mask 0xF
// joins owner (1), group (2), DACL (4) and SACL (8). The checks are EXPECT because gtest's ASSERT
// macros need a function returning void, so the caller gets a descriptor even after a failure.
FileSecurityDescriptor Security(const std::wstring& path) {
  std::uint32_t needed = 0;
  Platform::GetFileSecurityW(path.c_str(), 0xF, nullptr, 0, &needed);
  std::vector<std::uint8_t> bytes(needed);
  EXPECT_TRUE(Platform::GetFileSecurityW(path.c_str(), 0xF, bytes.data(), needed, &needed));
  FileSecurityDescriptor descriptor;
  EXPECT_TRUE(Platform::ParseSelfRelativeSecurityDescriptor(bytes.data(), bytes.size(), descriptor));
  return descriptor;
}

// The parts mask selects which pieces of the descriptor are written. A failed ASSERT leaves just
// this function, so the calling test carries on after it.
void Store(const std::wstring& path, std::uint32_t parts, const FileSecurityDescriptor& descriptor) {
  const auto bytes = Platform::MakeSelfRelativeSecurityDescriptor(descriptor);
  ASSERT_TRUE(Platform::SetFileSecurityW(path.c_str(), parts, bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

TEST(SecuritySet, PackedBlocks) {
  security_set empty;
  EXPECT_EQ(empty.Serialize(), std::vector<std::uint8_t>(16, 0));

  // A block is four parts in a row, each a 32-bit little-endian length followed by that many
  // bytes. Here that makes (4 + 28) + (4 + 0) + (4 + 20) + (4 + 0) = 64, with the DACL in the
  // first part and the owner in the third.
  std::vector<std::uint8_t> block = {28, 0, 0, 0};
  for (int i = 0; i < 28; ++i) block.push_back(static_cast<std::uint8_t>(i));
  block.insert(block.end(), {0, 0, 0, 0, 20, 0, 0, 0});
  for (int i = 0; i < 20; ++i) block.push_back(static_cast<std::uint8_t>(100 + i));
  block.insert(block.end(), {0, 0, 0, 0});
  ASSERT_EQ(block.size(), 64u);
  security_set parts;
  // The parts hold counting bytes, not real descriptors, so this passes only while Deserialize
  // splits by length and leaves the contents unjudged.
  ASSERT_TRUE(parts.Deserialize(block.data(), block.size()));
  EXPECT_EQ(parts.Entries()[0].information, Win32::DACL_SECURITY_INFORMATION);
  EXPECT_EQ(parts.Entries()[0].descriptor.size(), 28u);
  EXPECT_TRUE(parts.Entries()[1].descriptor.empty());
  EXPECT_EQ(parts.Entries()[2].information, Win32::OWNER_SECURITY_INFORMATION);
  EXPECT_EQ(parts.Entries()[2].descriptor.size(), 20u);
  EXPECT_EQ(parts.Serialize(), block);

  security_set zeros;
  ASSERT_TRUE(zeros.Deserialize(std::vector<std::uint8_t>(16, 0).data(), 16));
  // The path names nothing that this test created, so success here means that empty parts are
  // skipped before the file is touched.
  EXPECT_TRUE(zeros.ApplyTo(L"C:\\does\\not\\matter")) << "four empty parts write nothing";
}

TEST(SecuritySet, BlocksThatDoNotHoldFourPartsAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> block;
  };
  // Four lengths take 16 bytes, so blocks of 12 and 15 bytes are too short even when each part is
  // empty. The length 0xFFFFFFFF guards the bounds check: in 32-bit arithmetic 4 + 0xFFFFFFFF
  // wraps to 3, which would look as if it fitted.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"three lengths", std::vector<std::uint8_t>(12, 0)},
      {"a length cut short", std::vector<std::uint8_t>(15, 0)},
      {"a part longer than the block", {8, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"a huge length", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    security_set parts;
    EXPECT_FALSE(parts.Deserialize(c.block.data(), c.block.size())) << c.what;
  }
  security_set parts;
  // A null pointer is refused even though the stated size would be enough for four lengths.
  EXPECT_FALSE(parts.Deserialize(nullptr, 16));
}

class WinntDirSecurityTest : public FilesTest::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    auto root = CreateFileSystemRoot();
    ASSERT_TRUE(root);
    dir_.reset(root->OpenDir(L"C:\\work"));
    // The directory object is opened before its folder is made; the name "." then creates the
    // folder the object itself stands on.
    dir_->CreateDir(L".", nullptr);
    ASSERT_FALSE(dir_->HasError());
  }

  std::unique_ptr<rio_dir> dir_;
};

TEST_F(WinntDirSecurityTest, EntriesMadeWithRightsKeepThem) {
  Platform::SecurityDescriptor given;
  given.owner = Someone();
  given.dacl = std::vector<Ace>{{kAllow, 0, Win32::FILE_GENERIC_READ, Someone()}};
  FixedRights rights(given);
  // The caller owns the returned file, and deleting it at once closes it before its security is
  // read.
  delete dir_->CreateIO(L"file", false, &rights);
  ASSERT_FALSE(dir_->HasError());
  dir_->CreateDir(L"folder", &rights);
  ASSERT_FALSE(dir_->HasError());
  EXPECT_EQ(rights.released, 2);

  for (const wchar_t* path : {L"C:\\work\\file", L"C:\\work\\folder"}) {
    const FileSecurityDescriptor kept = Security(path);
    EXPECT_EQ(kept.owner, Someone());
    ASSERT_TRUE(kept.dacl);
    // Stops the test before at(1) is reached with too few entries. An explicit entry has to
    // precede the inherited ones, which is why front() is compared with the given one.
    ASSERT_GE(kept.dacl->size(), 2u) << "the explicit entry, then the inherited ones";
    EXPECT_EQ(kept.dacl->front(), given.dacl->front());
    EXPECT_NE(kept.dacl->at(1).flags & Win32::INHERITED_ACE, 0);
  }

  auto entry = dir_->GetIterator(L"file");
  ASSERT_TRUE(entry);
  EXPECT_STREQ(entry->GetOwner(), L"S-1-5-21-7-8-9-1001");
  delete dir_->CreateIO(L"plain", false, nullptr);
  auto plain = dir_->GetIterator(L"plain");
  ASSERT_TRUE(plain);
  EXPECT_STREQ(plain->GetOwner(), L"S-1-5-32-544") << "the administrators own what an administrator makes";
}

TEST_F(WinntDirSecurityTest, EntriesMadeUnderASubstituteTokenBelongToItsAccount) {
  ASSERT_EQ(Platform::AddLocalUser(L"alice", L"secret-1", {}), 0u);
  ioctl_credentials credentials;
  credentials.account = L"alice";
  credentials.password = L"secret-1";
  dir_->IOCTL(credentials);
  ASSERT_FALSE(dir_->HasError());
  // Filled in by the directory: it hands out the token it made from the credentials, whose default
  // owner gives the expected value below.
  ioctl_substitute_token token;
  dir_->IOCTL(token);
  ASSERT_TRUE(token.token);

  delete dir_->CreateIO(L"hers", false, nullptr);
  dir_->CreateDir(L"her-folder", nullptr);
  ASSERT_FALSE(dir_->HasError());
  for (const wchar_t* name : {L"hers", L"her-folder"}) {
    auto entry = dir_->GetIterator(name);
    ASSERT_TRUE(entry);
    std::wstring expected;
    ASSERT_TRUE(Windows::SidToString(expected, &token.token->DefaultOwner()));
    EXPECT_EQ(entry->GetOwner(), expected);
    // Without a substitute token the owner would be the administrators group, so the account's own
    // SID must differ for the comparison above to prove anything.
    EXPECT_NE(expected, L"S-1-5-32-544");
  }
}

TEST_F(WinntDirSecurityTest, SetAccessRightsReplacesTheDaclOnly) {
  FilesTest::WriteHostFile(DriveC() + "/work/f", "x");
  const FileSecurityDescriptor before = Security(L"C:\\work\\f");
  Platform::SecurityDescriptor given;
  given.owner = Someone();  // not written: only the DACL is
  given.dacl = std::vector<Ace>{{kAllow, 0, Win32::FILE_ALL_ACCESS, Users()}};
  FixedRights rights(given);
  dir_->SetAccessRights(L"f", &rights);
  ASSERT_FALSE(dir_->HasError());
  const FileSecurityDescriptor after = Security(L"C:\\work\\f");
  EXPECT_EQ(after.owner, before.owner);
  // Exact equality: unlike a file created with rights, this one gets no inherited entries added
  // behind the given ones.
  EXPECT_EQ(after.dacl, given.dacl);

  struct Case {
    const char* what;
    const wchar_t* name;
    access_rights* rights;
    std::uint32_t code;
    std::string function;
    std::uint32_t cause;
  };
  // The first two failures come from the Windows call and carry its name and cause. The refused
  // name is turned down before any such call, so its function is empty and its cause 0.
  const std::vector<Case> cases = {
      {"no rights", L"f", nullptr, FileError::kWriteFailed, "SetFileSecurityW", Win32::ERROR_INVALID_SECURITY_DESCR},
      {"a missing file", L"missing", &rights, FileError::kFileNotFound, "SetFileSecurityW",
       Win32::ERROR_FILE_NOT_FOUND},
      {"a refused name", L"a|b", &rights, FileError::kCreateFailed, "", 0},
  };
  for (const Case& c : cases) {
    dir_->SetAccessRights(c.name, c.rights);
    const Common::Error error = dir_->TakeLastError();
    EXPECT_EQ(error.GetCode(), c.code) << c.what;
    EXPECT_EQ(FunctionParam(error), c.function) << c.what;
    EXPECT_EQ(WindowsCause(error), c.cause) << c.what;
  }
  EXPECT_EQ(Security(L"C:\\work\\f").dacl, given.dacl) << "failures change nothing";
}

TEST_F(WinntDirSecurityTest, TheHostDecidesWhoMayChangeTheSecurity) {
  // Everybody may look in; only the owner may change the file.
  ::chmod(machine_->Folder().c_str(), 0755);
  FilesTest::WriteHostFile(Host("owned"), "o");
  ::chmod(Host("owned").c_str(), 0644);
  Platform::SecurityDescriptor given;
  given.dacl = std::vector<Ace>{{kAllow, 0, Win32::FILE_ALL_ACCESS, Users()}};
  // Opens its own root and folder on each call, so the same steps can run both with and without
  // privileges.
  auto setRights = [&]() {
    FixedRights rights(given);
    auto root = CreateFileSystemRoot();
    std::unique_ptr<rio_dir> folder(root->OpenDir(Win().c_str()));
    folder->SetAccessRights(L"owned", &rights);
    return folder->TakeLastError();
  };
  // The callback reports by return value, with one number for each check, and the message below
  // decodes it.
  const int status = FilesTest::RunUnprivileged([&]() -> int {
    const Common::Error error = setRights();
    if (error.GetCode() != FileError::kAccessDenied) return 1;
    if (FunctionParam(error) != "SetFileSecurityW") return 2;
    if (WindowsCause(error) != Win32::ERROR_ACCESS_DENIED) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0) << "1 code, 2 function, 3 cause, 100 no drop";
  // The same call now succeeds under the original identity, which shows that the refusal came from
  // the host's file mode and not from the path or the descriptor.
  EXPECT_FALSE(setRights().IsSet()) << "the file's owner on the host may";
  EXPECT_EQ(Security(Win("owned")).dacl, given.dacl);
}

TEST_F(WinntDirSecurityTest, SecurityReadFromAListingIsWrittenBackToAnotherEntry) {
  FilesTest::WriteHostFile(DriveC() + "/work/source", "x");
  FilesTest::WriteHostFile(DriveC() + "/work/target", "y");
  FileSecurityDescriptor source;
  source.owner = Someone();
  source.group = Users();
  source.dacl = std::vector<Ace>{{kAllow, 0, Win32::FILE_GENERIC_READ, Users()}};
  // Gives the fourth part some content, so that the loop over the parts below can demand that none
  // is empty.
  source.sacl = std::vector<Ace>{{Win32::SYSTEM_AUDIT_ACE_TYPE, 0x80, Win32::DELETE, Users()}};
  Store(L"C:\\work\\source", 0xF, source);

  auto entry = dir_->GetIterator(L"source");
  ASSERT_TRUE(entry);
  ioctl_get_security read;
  entry->IOCTL(read);
  ASSERT_FALSE(entry->HasError());
  security_set parts;
  ASSERT_TRUE(parts.Deserialize(read.blob.data(), read.blob.size()));
  for (const security_entry& part : parts.Entries()) EXPECT_FALSE(part.descriptor.empty()) << part.information;

  ioctl_set_security write;
  write.name = L"target";
  // The request borrows the bytes, so read has to outlive the IOCTL call.
  write.blob = read.blob.data();
  write.blob_size = static_cast<std::uint32_t>(read.blob.size());
  dir_->IOCTL(write);
  ASSERT_FALSE(dir_->HasError()) << Common::Error::GetFullTextUtf8(dir_->GetLastError());
  EXPECT_EQ(Security(L"C:\\work\\target"), Security(L"C:\\work\\source"));
}

TEST_F(WinntDirSecurityTest, SecurityRequestsThatFail) {
  FilesTest::WriteHostFile(DriveC() + "/work/f", "x");
  const FileSecurityDescriptor before = Security(L"C:\\work\\f");
  const std::vector<std::uint8_t> empty(16, 0);
  const std::vector<std::uint8_t> cut(10, 0);
  std::vector<std::uint8_t> ownerOnly(16, 0);
  FileSecurityDescriptor owner;
  owner.owner = Someone();
  const auto ownerBytes = Platform::MakeSelfRelativeSecurityDescriptor(owner);
  // The owner part's length sits at offset 8, after two zero lengths, and its bytes go in at 12,
  // ahead of the fourth length. Setting one length byte is enough below 256: this SID takes 8 + 5
  // * 4 = 28 bytes, behind a 20-byte header.
  ownerOnly[8] = static_cast<std::uint8_t>(ownerBytes.size());
  ownerOnly.insert(ownerOnly.begin() + 12, ownerBytes.begin(), ownerBytes.end());
  struct Case {
    const char* what;
    const wchar_t* name;
    const std::vector<std::uint8_t>* blob;
    std::uint32_t code;  // 0: success
    std::string function;
    std::wstring path;
  };
  // The refused name fails although its block writes nothing, so names are checked regardless of
  // content. The last case succeeds on a missing file because no part reaches SetFileSecurityW.
  const std::vector<Case> cases = {
      {"a block cut short", L"f", &cut, FileError::kCorrupted, "", L""},
      {"a refused name", L"a<b", &empty, FileError::kCreateFailed, "", L""},
      {"a missing entry", L"missing", &ownerOnly, FileError::kFileNotFound, "SetFileSecurityW",
       L"\\\\?\\C:\\work\\missing"},
      {"nothing to write", L"missing", &empty, 0, "", L""},
  };
  for (const Case& c : cases) {
    ioctl_set_security write;
    write.name = c.name;
    write.blob = c.blob->data();
    write.blob_size = static_cast<std::uint32_t>(c.blob->size());
    dir_->IOCTL(write);
    const Common::Error error = dir_->TakeLastError();
    EXPECT_EQ(error.GetCode(), c.code) << c.what;
    EXPECT_EQ(FunctionParam(error), c.function) << c.what;
    EXPECT_EQ(PathParam(error), c.path) << c.what;
  }
  EXPECT_EQ(Security(L"C:\\work\\f"), before);
}

TEST_F(WinntDirSecurityTest, AnOwnerThatCannotBeReadStopsTheListingUntilTaken) {
  FilesTest::WriteHostFile(DriveC() + "/work/a", "x");
  FilesTest::WriteHostFile(DriveC() + "/work/b", "x");
  auto listing = dir_->GetIterator();
  ASSERT_TRUE(listing);
  // The order of a and b is not fixed, so the test asks which one the listing stands on and
  // removes that one.
  const std::wstring first = listing->GetName();
  std::filesystem::remove(DriveC() + "/work/" + std::string(first.begin(), first.end()));
  // The owner is read from the file on request, not stored with the entry, so the removal shows up
  // here.
  EXPECT_EQ(listing->GetOwner(), nullptr);
  EXPECT_EQ(FunctionParam(listing->GetLastError()), "GetFileSecurityW");
  listing->Next();
  EXPECT_EQ(listing->GetName(), nullptr) << "Next does nothing while the error is held";
  listing->TakeLastError();
  // Taking the error makes the entry readable again at the old position; the earlier Next did not
  // advance.
  EXPECT_STREQ(listing->GetName(), first.c_str());
  listing->Next();
  ASSERT_FALSE(listing->HasError());
  EXPECT_STRNE(listing->GetName(), first.c_str());
  EXPECT_STREQ(listing->GetOwner(), L"S-1-5-32-544");
}

}  // namespace
