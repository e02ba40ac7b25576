/*
 * Pins down what the directory model answers when a directory kind overrides only the required
 * methods. BareDir is that minimal kind, and the tests call the inherited defaults on it. They
 * check both the returned values and the error left on the object, since a default may replace a
 * pending error or leave it alone.
 */
#include "core/fileobj/file_object_dir.h"

#include "core/fileobj/file_object_errors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A directory kind that answers only what it must: the defaults of the
// model answer the rest.
class BareDir final : public si_dir {
 public:
  si_file* OpenI(const file_identifier*, bool) override { return nullptr; }
  si_file* OpenI(iterator*, bool) override { return nullptr; }
  si_file* OpenI(const wchar_t*, bool) override { return nullptr; }
  si_dir* OpenDir(const file_identifier*) override { return nullptr; }
  si_dir* OpenDir(iterator*) override { return nullptr; }
  // Unlike the other open methods here, this one returns an object, a new one per call, so there
  // is a directory for ResolveSymLinks to reopen.
  si_dir* OpenDir(const wchar_t*) override { return new BareDir(); }
  si_dir* OpenParentDir(const wchar_t*&) override { return nullptr; }
  std::unique_ptr<iterator> GetIterator(const file_identifier*) override { return nullptr; }
  std::unique_ptr<iterator> GetIterator(const wchar_t*) override { return nullptr; }
  std::unique_ptr<iterator> GetIterator() override { return nullptr; }
  std::unique_ptr<iterator> GetSelfIterator() override { return nullptr; }
  int GetRelation(i_dir*) override { return 2; }
  int CompareIdentifiers(const file_identifier*, const file_identifier*) override { return 0; }
};

class Name final : public file_identifier {
 public:
  // Name has no state, so a fresh object is a full copy.
  std::unique_ptr<file_identifier> Clone() const override { return std::make_unique<Name>(); }
};

TEST(DirectoryDefaults, NotSupportedAnswers) {
  struct Case {
    const char* what;
    std::function<void(BareDir&)> call;
    std::uint32_t recorded;  // 0: nothing
    const char* function;
  };
  const std::vector<Case> cases = {
      {"special directory", [](BareDir& d) { EXPECT_EQ(d.OpenSpecialDir(SpecialDir::kTemp), nullptr); },
       FileError::kNotSupported, "si_dir::OpenSpecialDir"},
      {"writable object", [](BareDir& d) { EXPECT_EQ(d.OpenWritable(), nullptr); }, 0, nullptr},
      {"drive size",
       [](BareDir& d) {
         // Starting at 1 shows that the call really writes the results: values left untouched
         // would add up to 3, not 0.
         std::uint64_t total = 1, free = 1, available = 1;
         d.GetDriveSize(total, free, available);
         EXPECT_EQ(total + free + available, 0u);
       },
       FileError::kNotSupported, "i_dir::GetDriveSize"},
      {"volume label",
       [](BareDir& d) {
         // Filled beforehand so that an untouched buffer would fail the check; the default has to
         // leave an empty string.
         wchar_t label[4] = L"abc";
         d.GetVolumeLabel(label, 4);
         EXPECT_STREQ(label, L"");
       },
       FileError::kNotSupported, "i_dir::GetVolumeLabel"},
      {"notification", [](BareDir& d) { d.EnableNotification(nullptr); }, FileError::kNotSupported,
       "i_dir::EnableNotification"},
  };
  for (const Case& c : cases) {
    BareDir directory;
    // A different error is left pending first. If it survives the call, the default recorded
    // nothing; if kNotSupported is found instead, the default replaced it. An object without an
    // error could not show the difference.
    directory.SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kEndOfFile));
    c.call(directory);
    const Common::Error error = directory.TakeLastError();
    if (c.recorded == 0) {
      EXPECT_EQ(error.GetCode(), FileError::kEndOfFile) << c.what << ": nothing recorded";
    } else {
      EXPECT_EQ(error.GetCode(), c.recorded) << c.what << ": directory defaults replace the pending error";
      EXPECT_EQ(error.GetText(), L"The operation is not supported.") << c.what;
      // The recorded function names the class that supplies the default, so moving one between
      // i_dir and si_dir changes the expected text.
      EXPECT_STREQ(error.GetLocation().function, c.function) << c.what;
    }
  }
  BareDir directory;
  EXPECT_EQ(directory.GetType(), FileType::kOtherDrive);
  EXPECT_EQ(directory.GetSystemPath(), L"");
  EXPECT_TRUE(directory.IsPathSeparator(L'/') && directory.IsPathSeparator(L'\\'));
  EXPECT_EQ(directory.GetPathSeparator(), L'\\');
  EXPECT_FALSE(directory.IsNative());
}

TEST(DirectoryDefaults, ResolveSymLinksReopensTheDirectoryWithAClone) {
  BareDir directory;
  Name name;
  auto [resolved, identifier] = directory.ResolveSymLinks(&name, false);
  EXPECT_TRUE(resolved);
  EXPECT_TRUE(identifier);
  // Without an identifier there is nothing to clone: a directory still comes back, but the second
  // part of the pair stays empty.
  auto [self, none] = directory.ResolveSymLinks(nullptr, false);
  EXPECT_TRUE(self);
  EXPECT_FALSE(none);
}

}  // namespace
