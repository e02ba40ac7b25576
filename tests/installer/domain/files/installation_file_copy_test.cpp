/*
 * Runs the chunked copy and the plain extract against a scripted source and a real directory on
 * the host, then checks bytes, progress, error codes and texts, and what is left on disk. The
 * fixture opens the target once and passes the same source, progress recorder, cancel event and
 * running byte count to each Copy. Tests script a failure by changing the source or the process
 * limits first, then catch the raised error with Raised. State carries over between copies within
 * one test, so the order of calls decides the expected numbers.
 */
#include "installer/domain/files/installation_file_copy.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "core/threading/event.h"
#include "files/paths/file_system_root.h"
#include "installer/domain/domain_test_support.h"
#include "installer/domain/fake_installation_files.h"
#include "installer/domain/files/installation_files_errors.h"

namespace EnterpriseInstaller {
namespace {

using DomainTest::ReadFile;

class FileCopyTest : public DomainTest::FilesTest {
 protected:
  // The directory has to exist on the host before it is opened through the root. OpenDir can
  // return an object that holds an error, so both the pointer and its state are checked. A fatal
  // failure here keeps the test body from running and using target_.
  void SetUp() override {
    std::filesystem::create_directories(Host("target"));
    root_ = CreateFileSystemRoot();
    target_.reset(root_->OpenDir(WinPath("target").c_str()));
    ASSERT_TRUE(target_ && !target_->HasError());
  }

  // Copy passes copied_ by reference and never resets it, so a second Copy in the same test
  // continues from the earlier count. total is meant for the whole preparation, not for this one
  // file.
  void Copy(const std::wstring& name, std::int64_t total) {
    CopyFileToDirectory(progress_, source_, *target_, name, total, copied_, cancel_);
  }

  DomainTest::FakeInstallationFiles source_{L"C:\\source"};
  DomainTest::RecordingProgress progress_;
  Common::Event cancel_{true, false};
  std::int64_t copied_ = 0;
  // Declared before target_, so the directory opened through this root is destroyed first.
  std::unique_ptr<rio_dir> root_;
  std::unique_ptr<rio_dir> target_;
};

TEST_F(FileCopyTest, LargeFileIsCopiedInMebibyteChunksWithProgressPerChunk) {
  // Two full chunks and a 10 byte tail: 1048576 + 1048576 + 10 = 2097162 bytes. The short last
  // chunk does not end the loop, only the empty read after it does, which is why four reports are
  // expected.
  const std::string bytes(0x100000 * 2 + 10, 'z');
  source_.files[L"big.bin"] = bytes;
  copied_ = 100;  // an earlier file of the same preparation
  Copy(L"big.bin", 100 + static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(copied_, 100 + static_cast<std::int64_t>(bytes.size()));
  ASSERT_EQ(progress_.percents.size(), 4u);  // three chunks, then the empty read
  // The report counts bytes of earlier files too: (100 + 1048576) * 100 / 2097262 rounds down to
  // 50.
  EXPECT_EQ(progress_.percents[0], (100u + 0x100000) * 100 / (100 + bytes.size()));
  EXPECT_EQ(progress_.percents[3], 100u);
  EXPECT_EQ(ReadFile(Host("target/big.bin")), bytes);
}

TEST_F(FileCopyTest, EmptyFileReportsOnceAndZeroTotalReportsFullProgress) {
  source_.files[L"empty"] = "";
  source_.files[L"one"] = "1";
  cancel_.Set();  // never looked at: the loop ends at the empty read
  // A total of 0 must be answered with 100 percent instead of being divided by. No data is read,
  // yet the file is still created and one report is made.
  Copy(L"empty", 0);
  EXPECT_EQ(progress_.percents, std::vector<std::uint32_t>{100});
  EXPECT_TRUE(std::filesystem::is_regular_file(Host("target/empty")));
  EXPECT_EQ(std::filesystem::file_size(Host("target/empty")), 0u);
  cancel_.Reset();
  // One byte gives two reports, one for the chunk and one for the empty read, added to the single
  // report of the empty file. The event has to be reset first because this copy does get past a
  // chunk.
  Copy(L"one", 0);
  EXPECT_EQ(progress_.percents, (std::vector<std::uint32_t>{100, 100, 100}));
}

// The cancel event is looked at after a chunk has been written, not before the first read. With
// 0x100000 + 1 bytes the first mebibyte is on disk when the copy stops, the last byte is never
// written, and the partial file is not removed.
TEST_F(FileCopyTest, CancelledCopyOfALargeFileKeepsOnlyTheFirstChunk) {
  source_.files[L"big.bin"] = std::string(0x100000 + 1, 'c');
  cancel_.Set();
  Common::Error error = DomainTest::Raised([&] { Copy(L"big.bin", 1); });
  EXPECT_EQ(error.GetCode(), kFilesCanceled);
  EXPECT_EQ(std::filesystem::file_size(Host("target/big.bin")), 0x100000u);
}

TEST_F(FileCopyTest, FailuresCarryTheirCodeTextAndCause) {
  source_.files[L"broken.bin"] = std::string(0x100000 + 5, 'b');
  // The first chunk is read in full and the second read fails, so a partial file exists by the
  // time the error is raised.
  source_.failReadAt = 0x100000;
  DomainTest::FakeInstallationFiles nulls(L"C:\\nulls");
  // Makes the source return null for an unknown name instead of raising. The copy must turn that
  // into its own read error, while in the "missing" case the source's extract error comes through.
  nulls.nullForMissing = true;
  const std::wstring target = target_->GetSystemPath();
  struct Case {
    const char* what;
    std::function<void()> call;
    std::uint32_t code;
    std::wstring text;
    // 0 means the cause is not checked, not that there must be none.
    std::uint32_t cause;
  };
  const Case cases[] = {
      {"missing", [&] { Copy(L"missing", 1); }, kFilesExtractFailed,
       L"Failed to extract file 'missing' from 'C:\\source'.", 0},
      {"no object", [&] { CopyFileToDirectory(progress_, nulls, *target_, L"x", 1, copied_, cancel_); },
       kFilesReadFailed, L"Failed to read file 'x' from 'C:\\nulls\\x'.", 0},
      {"read fails", [&] { Copy(L"broken.bin", 1); }, kFilesReadFailed,
       L"Failed to read file 'broken.bin' from 'C:\\source\\broken.bin'.", 0x40001},
      {"extract read fails", [&] { ExtractToDirectory(source_, L"broken.bin", *target_); }, kFilesReadFailed,
       L"Failed to read file 'broken.bin' from 'C:\\source\\broken.bin'.", 0x40001},
      {"create in a missing folder", [&] {
         // The source has the file, so opening it succeeds and the failure comes from the target,
         // where the folder nofolder is not created on demand.
         source_.files[L"nofolder/x"] = "x";
         Copy(L"nofolder/x", 1);
       }, kFilesCreateFailed, L"Failed to create file 'nofolder/x' in folder '" + target + L"'.", 0},
  };
  for (const Case& c : cases) {
    Common::Error error = DomainTest::Raised(c.call);
    EXPECT_EQ(error.GetCode(), c.code) << c.what;
    EXPECT_EQ(error.GetText(), c.text) << c.what;
    if (c.cause != 0) {
      EXPECT_EQ(error.GetCause().GetCode(), c.cause) << c.what;
    }
  }
  // The part copied before the read failed stays.
  EXPECT_EQ(std::filesystem::file_size(Host("target/broken.bin")), 0x10000u * 16);
}

TEST_F(FileCopyTest, WriteFailureIsReportedNotLeftAsAShortFile) {
  source_.files[L"full.bin"] = std::string(0x20000, 'f');
  for (bool extract : {false, true}) {
    // The host refuses to grow any file past 16 bytes while the copy runs.
    ::signal(SIGXFSZ, SIG_IGN);
    // Growing a file past the limit also sends SIGXFSZ, which by default ends the process. Once it
    // is ignored, the write fails with an error that the copy can report.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one back without extra rights.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Raised catches the error, so control reaches the line that restores the limit before
    // anything is checked or printed. The 0x20000 byte file cannot fit in 16 bytes, so both ways
    // of copying have to notice the short write.
    Common::Error error = DomainTest::Raised([&] {
      if (extract) ExtractToDirectory(source_, L"full.bin", *target_);
      else Copy(L"full.bin", 4);
    });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(error.GetCode(), kFilesWriteFailed) << error.GetFullTextUtf8();
    EXPECT_EQ(error.GetText(), L"Failed to write file 'full.bin' to '" + target_->GetSystemPath() + L"'.");
    EXPECT_TRUE(error.GetCause().IsSet());
  }
}

TEST_F(FileCopyTest, NamesLeavingTheTargetAreRefusedEvenWhenTheSourceHasThem) {
  for (const wchar_t* name : {L"../escaped", L"sub/../../escaped", L"/abs", L"C:x"}) {
    // The source really holds each name. Without the entry the copy would fail with the source's
    // extract error, and the test would not show that the name itself was refused.
    source_.files[name] = "evil";
    Common::Error copied = DomainTest::Raised([&] { Copy(name, 1); });
    Common::Error extracted = DomainTest::Raised([&] { ExtractToDirectory(source_, name, *target_); });
    EXPECT_EQ(copied.GetCode(), kFilesCreateFailed) << name;
    EXPECT_EQ(extracted.GetCode(), kFilesCreateFailed) << name;
  }
  // Seen from target, both "../escaped" and "sub/../../escaped" lead to this path, so one check
  // covers the two.
  EXPECT_FALSE(std::filesystem::exists(Host("escaped")));
}

}  // namespace
}  // namespace EnterpriseInstaller
