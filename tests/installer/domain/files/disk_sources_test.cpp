// The sources on disk (folder, ZIP file, the program's archive) serve the
// same two files through the same operations.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/threading/event.h"
#include "files/paths/file_system_root.h"
#include "installer/domain/domain_test_support.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/files/embedded_installation_files.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/files/zip_installation_files.h"
#include "platform/files/drive_map.h"

namespace EnterpriseInstaller {
namespace {

using DomainTest::kInner;
using DomainTest::kPayload;
using DomainTest::ReadFile;

// Describes one source and what is expected of it. The name also picks the class that SetUp
// creates and labels the test instance.
struct SourceKind {
  const char* name;
  int locationType;
  bool embedded;
  // Whether Extract without a target leaves the file where it is.
  bool inPlace;
};

class DiskSourcesTest : public DomainTest::FilesTest, public ::testing::WithParamInterface<SourceKind> {
 protected:
  // Writes the same two files into each kind of source, then opens the target and creates the
  // source under test. The contents must exist before the source is built, and target/sub is made
  // in advance because sub/inner.txt is copied into it.
  void SetUp() override {
    DomainTest::WriteHostFile(Host("folder/payload.bin"), kPayload);
    DomainTest::WriteHostFile(Host("folder/sub/inner.txt"), kInner);
    DomainTest::WriteZip(Host("files.zip"), {{"payload.bin", kPayload}, {"sub/inner.txt", kInner}});
    DomainTest::UseTestModuleZip();
    std::filesystem::create_directories(Host("target/sub"));
    root_ = CreateFileSystemRoot();
    target_.reset(root_->OpenDir(WinPath("target").c_str()));
    // An open can fail by returning null or by returning a directory that carries an error, so
    // both are checked. A failure here keeps the test body from running.
    ASSERT_TRUE(target_ && !target_->HasError());
    // Held as a std::string so that the comparisons below look at the text and not at pointers. A
    // kind without a line here would leave source_ null.
    const std::string kind = GetParam().name;
    if (kind == "folder") source_ = std::make_unique<DirectoryInstallationFiles>(WinPath("folder"));
    if (kind == "zip") source_ = std::make_unique<ZipInstallationFiles>(WinPath("files.zip"));
    if (kind == "embedded") source_ = std::make_unique<EmbeddedInstallationFiles>();
  }

  static std::string HostOf(const std::wstring& path) { return DomainTest::HostOf(path); }

  static std::string ReadAll(si_file& file) {
    std::string bytes(file.Size(), '\0');
    std::size_t count = 0;
    file.Read(bytes.data(), bytes.size(), count);
    // Cuts the buffer to what was delivered, so a short read shows up as a shorter string and not
    // as trailing zero bytes.
    bytes.resize(count);
    return bytes;
  }

  // Members are destroyed in reverse order, so the source and the target directory go before the
  // root that opened the directory.
  std::unique_ptr<rio_dir> root_;
  std::unique_ptr<rio_dir> target_;
  std::unique_ptr<InstallationFiles> source_;
};

TEST_P(DiskSourcesTest, OpensFilesAndAnswersWhereTheyAre) {
  std::unique_ptr<si_file> file = source_->Open(L"sub/inner.txt");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Size(), kInner.size());
  EXPECT_EQ(ReadAll(*file), kInner);
  EXPECT_EQ(source_->GetLocationType(L"payload.bin"), GetParam().locationType);
  EXPECT_EQ(source_->IsEmbedded(L"payload.bin"), GetParam().embedded);
}

TEST_P(DiskSourcesTest, ExtractsIntoATargetAndWithoutOne) {
  const std::wstring copy = source_->Extract(L"payload.bin", target_.get());
  EXPECT_EQ(HostOf(copy), Host("target/payload.bin"));
  EXPECT_EQ(ReadFile(Host("target/payload.bin")), kPayload);
  EXPECT_EQ(ReadFile(HostOf(source_->Extract(L"sub/inner.txt", target_.get()))), kInner);

  // Without a target the source chooses the place: the folder returns the path of its own file,
  // while the ZIP file and the archive have to write a copy somewhere.
  const std::wstring own = source_->Extract(L"payload.bin", nullptr);
  EXPECT_EQ(ReadFile(HostOf(own)), kPayload);
  // Compares two truths, so it fails both when the folder makes a needless copy and when another
  // source claims the folder's file.
  EXPECT_EQ(HostOf(own) == Host("folder/payload.bin"), GetParam().inPlace);
}

TEST_P(DiskSourcesTest, CopiesWithProgressAcrossFiles) {
  DomainTest::RecordingProgress progress;
  Common::Event cancel(true, false);
  // The total covers both files, and `copied` is carried from one call to the next, so the
  // percentages run across the whole operation instead of restarting with each file.
  const std::int64_t total = static_cast<std::int64_t>(kPayload.size() + kInner.size());
  std::int64_t copied = 0;
  source_->CopyTo(progress, L"payload.bin", target_.get(), total, copied, cancel);
  source_->CopyTo(progress, L"sub/inner.txt", target_.get(), total, copied, cancel);
  EXPECT_EQ(copied, total);
  // Integer division rounds down. If the first file made up 300 of 400 bytes, this would be 75 and
  // the reports 75, 75, 100, 100: two for each file, both with the share reached at its end.
  const std::uint32_t first = static_cast<std::uint32_t>(kPayload.size() * 100 / total);
  EXPECT_EQ(progress.percents, (std::vector<std::uint32_t>{first, first, 100, 100}));
  EXPECT_EQ(progress.texts.front(), L"payload.bin");
  EXPECT_EQ(ReadFile(Host("target/payload.bin")), kPayload);
  EXPECT_EQ(ReadFile(Host("target/sub/inner.txt")), kInner);
}

TEST_P(DiskSourcesTest, CancelledCopyStopsAfterTheFirstChunkWritten) {
  DomainTest::RecordingProgress progress;
  // The second argument sets the event from the start, so the cancellation is pending before the
  // copy begins.
  Common::Event cancel(true, true);
  std::int64_t copied = 0;
  Common::Error error = DomainTest::Raised(
      [&] { source_->CopyTo(progress, L"payload.bin", target_.get(), 1, copied, cancel); });
  EXPECT_EQ(error.GetCode(), kFilesCanceled);
  EXPECT_EQ(error.GetText(), L"The file operation has been canceled by user.");
  // The cancellation is itself the origin of the error and does not wrap another one.
  EXPECT_TRUE(error.GetCause().IsEmpty());
  // The whole file fits in the first chunk.
  EXPECT_EQ(ReadFile(Host("target/payload.bin")), kPayload);
}

TEST_P(DiskSourcesTest, NamesLeavingTheTargetAreRefusedBeforeAnyFileIsMade) {
  DomainTest::RecordingProgress progress;
  Common::Event cancel(true, false);
  std::int64_t copied = 0;
  // Both names lead to the same place. The second enters sub, returns to the target and then
  // climbs out of it, so a check that looked only at the start of the name would miss it.
  for (const wchar_t* name : {L"../payload.bin", L"sub/../../payload.bin"}) {
    // Reading may already fail; creating must never happen.
    Common::Error extracted = DomainTest::Raised([&] { source_->Extract(name, target_.get()); });
    Common::Error copiedError =
        DomainTest::Raised([&] { source_->CopyTo(progress, name, target_.get(), 1, copied, cancel); });
    // Only the presence of an error is checked, because the step that refuses the name may differ
    // between the sources.
    EXPECT_TRUE(extracted.IsSet()) << name;
    EXPECT_TRUE(copiedError.IsSet()) << name;
  }
  // This is the parent of the target, where either name would have put its file. SetUp writes
  // nothing at this path, so one check after the loop covers every attempt.
  EXPECT_FALSE(std::filesystem::exists(Host("payload.bin")));
}

// Runs each test above once per source. The last argument names the instances after the kind;
// GoogleTest requires these names to be unique and made of letters, digits or underscores, which a
// new kind must respect.
INSTANTIATE_TEST_SUITE_P(Sources, DiskSourcesTest,
                         ::testing::Values(SourceKind{"folder", LocationType::kDirectory, false, true},
                                           SourceKind{"zip", LocationType::kZip, false, false},
                                           SourceKind{"embedded", LocationType::kEmbedded, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace EnterpriseInstaller
