/*
 * Runs the operation that copies the installation files from their source to the cache folder and
 * checks their signatures. Run() builds a specification from the settings under test, a resolver
 * with a fixed list of names and a fresh operation, and returns the error code, 0 for success.
 * FlakyFiles sits between the operation and a real folder source to script failures and count
 * transfers. The last test swaps that source for a scripted web server and cancels the run from a
 * second thread. Files, progress and log belong to the fixture, so they carry over between runs of
 * one test.
 */
#include "installer/operations/preparation/prepare_installation_files_operation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/files/installation_files_by_location.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/resolution/files_to_install_resolver.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/signed_samples_test_support.h"
#include "platform/files/drive_map.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"
#include "support/peers.h"
#include "support/sample_set.h"
#include "support/script_server.h"

namespace OperationsTest {
namespace {

namespace EI = EnterpriseInstaller;
namespace fs = std::filesystem;

// Starts on the first name, so an empty list is invalid from the start. Value() does no range
// check and may be called just while IsValid() holds.
class NamesIterator : public EI::Iterator<std::wstring> {
 public:
  explicit NamesIterator(std::vector<std::wstring> names) : names_(std::move(names)) {}
  void Next() override { ++at_; }
  std::wstring Value() override { return names_[at_]; }
  bool IsValid() const override { return at_ < names_.size(); }

 private:
  std::vector<std::wstring> names_;
  std::size_t at_ = 0;
};

// Each Resolve() hands out a new iterator with its own copy of the names, so the list can be
// walked more than once and an iterator may outlive the resolver.
class FixedResolver : public EI::FilesToInstallResolver {
 public:
  explicit FixedResolver(std::vector<std::wstring> names) : names_(std::move(names)) {}
  std::unique_ptr<EI::Iterator<std::wstring>> Resolve() override { return std::make_unique<NamesIterator>(names_); }

 private:
  std::vector<std::wstring> names_;
};

// A folder source whose transfers fail a scripted number of times (with the
// given code) before they pass, and which calls chosen names embedded.
class FlakyFiles : public EI::InstallationFiles {
 public:
  explicit FlakyFiles(const std::wstring& folder) : real_(folder) {}
  std::unique_ptr<si_file> Open(const std::wstring& name) override { return real_.Open(name); }
  std::wstring Extract(const std::wstring& name, rio_dir* target) override { return real_.Extract(name, target); }
  void CopyTo(EI::ProgressCallback& progress, const std::wstring& name, rio_dir* target, std::int64_t total,
              std::int64_t& copied, Common::Event& cancel) override {
    // Counted before the scripted failure, so failed tries are included: two failures and a
    // success give 3.
    ++copies[name];
    // One counter serves all names and is used up as it goes, so a later run starts with what is
    // left. The throw comes before the real copy, so a failed try writes nothing.
    if (failures > 0) {
      --failures;
      throw Common::Error(COMMON_ERROR_LOCATION, failureCode, L"transfer failed");
    }
    real_.CopyTo(progress, name, target, total, copied, cancel);
  }
  bool IsEmbedded(const std::wstring& name) override { return embedded.count(name) != 0; }
  int GetLocationType(const std::wstring& name) override { return real_.GetLocationType(name); }
  std::wstring GetLocation(const std::wstring& name) override { return real_.GetLocation(name); }

  // Tests set these between runs; copies is the one that the fake fills in itself.
  int failures = 0;
  std::uint32_t failureCode = EI::kFilesTransferFailed;
  std::set<std::wstring> embedded;
  std::map<std::wstring, int> copies;

 private:
  EI::DirectoryInstallationFiles real_;
};

// The source is a copy of signed sample files, so a test may tamper with it.
class PrepareInstallationFilesTest : public SignedSamplesTest {
 protected:
  // A failed or skipped base SetUp() only returns to here, so it is checked before the folders are
  // used. The cache folder, nested and with a space in its path, is deliberately not created: the
  // operation has to do that.
  void SetUp() override {
    SignedSamplesTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    source_ = machine_.Folder() + "/source";
    cache_ = machine_.Folder() + "/cache dir/nested";
    fs::create_directories(source_);
    for (const char* name : {"AgentCore.msi", "OrvaRuntimeSetup.exe", "resource.xml"})
      fs::copy_file(TestSupport::SamplesFile(name), source_ + "/" + name);
    files_ = std::make_shared<FlakyFiles>(Platform::HostPathToWindows(source_));
  }

  // Makes a new logic and operation each time but passes the fixture's files_ and progress_, so
  // copy counts and recorded stages add up over several calls. Trust verification is on unless the
  // caller passes L"1".
  std::uint32_t Run(std::vector<std::wstring> names, const wchar_t* attempts, const wchar_t* skipTrust = L"0") {
    auto specification = MakeSpecification({{{"id", L"installationFiles"},
                                             {"settings.cacheDirectory", Platform::HostPathToWindows(cache_)},
                                             {"settings.skipFileTrustVerification", skipTrust},
                                             {"settings.attemptsNumber", attempts}}});
    auto logic = std::make_shared<FakeInstallerLogic>(specification, files_);
    OrvaInstaller::PrepareInstallationFilesOperation operation(logic, progress_,
                                                               std::make_shared<FixedResolver>(std::move(names)));
    return ExecuteForCode(operation);
  }

  void Tamper(const std::string& name) {
    // Overwrite the middle of the file: package streams, not unused sectors.
    const std::string path = source_ + "/" + name;
    const auto size = fs::file_size(path);
    // Opening for both reading and writing keeps the content; writing alone would truncate the
    // file. The size stays the same too: in a file of 1000 bytes, bytes 500 to 507 change.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(size / 2));
    file.write("tampered", 8);
  }

  std::shared_ptr<FlakyFiles> files_;
  std::string source_;
  std::string cache_;
};

TEST_F(PrepareInstallationFilesTest, CopiesAndVerifiesTheSignedSampleFiles) {
  EXPECT_EQ(Run({L"AgentCore.msi", L"OrvaRuntimeSetup.exe", L"resource.xml"}, L"3"), 0u);
  for (const char* name : {"AgentCore.msi", "OrvaRuntimeSetup.exe", "resource.xml"})
    EXPECT_EQ(TestSupport::ReadFile(cache_ + "/" + name), TestSupport::ReadFile(source_ + "/" + name)) << name;
  const std::string source = Common::WideToUtf8String(Platform::HostPathToWindows(source_));
  const std::string cache = Common::WideToUtf8String(Platform::HostPathToWindows(cache_));
  const auto lines = LogLines();
  ASSERT_GE(lines.size(), 3u);
  // The source is logged with a closing backslash, the destination without one.
  EXPECT_EQ(lines[0], "source: '" + source + "\\', destination: '" + cache +
                          "', skip file trust verification: '0', attempts number: 3.");
  EXPECT_EQ(lines[1], "total files number: '3'.");
  EXPECT_EQ(lines[2], "total files size: '" +
                          std::to_string(fs::file_size(source_ + "/AgentCore.msi") +
                                         fs::file_size(source_ + "/OrvaRuntimeSetup.exe") +
                                         fs::file_size(source_ + "/resource.xml")) +
                          "'.");
}

TEST_F(PrepareInstallationFilesTest, RetriesAFailedTransferUpToTheAttemptsNumber) {
  // With three attempts allowed, the first two transfers throw and the third passes, so the run
  // succeeds with 3 copies. An "attempt" line is written from the second try on.
  files_->failures = 2;
  EXPECT_EQ(Run({L"resource.xml"}, L"3"), 0u);
  EXPECT_EQ(files_->copies[L"resource.xml"], 3);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{LogLines()[0], "total files number: '1'.", LogLines()[2],
                                                  "file: 'resource.xml'.", "transfer failed", "attempt: 2.",
                                                  "transfer failed", "attempt: 3."}));

  // The first run used its failures up, so the count starts again. Three failures meet three
  // attempts, and the error of the last one comes out of the operation.
  files_->failures = 3;
  EXPECT_EQ(Run({L"resource.xml"}, L"3"), EI::kFilesTransferFailed);
}

TEST_F(PrepareInstallationFilesTest, ACancellationIsNotRetried) {
  // A single failure with five attempts allowed would normally be made good by the second try; the
  // cancellation code ends the run after one copy instead.
  files_->failures = 1;
  files_->failureCode = EI::kFilesCanceled;
  EXPECT_EQ(Run({L"resource.xml"}, L"5"), EI::kFilesCanceled);
  EXPECT_EQ(files_->copies[L"resource.xml"], 1);
}

TEST_F(PrepareInstallationFilesTest, AnAttemptsNumberBelowOneStillTransfersOnce) {
  // "many" is not a number and ends up like "0": one transfer is still made.
  for (const wchar_t* attempts : {L"0", L"many"}) {
    // The source is shared by both passes, so without this the second count would be 2.
    files_->copies.clear();
    EXPECT_EQ(Run({L"resource.xml"}, attempts), 0u) << attempts;
    EXPECT_EQ(files_->copies[L"resource.xml"], 1) << attempts;
  }
}

TEST_F(PrepareInstallationFilesTest, ATamperedFileFailsUnlessEmbeddedOrSkipped) {
  Tamper("AgentCore.msi");
  // The shift compares just the upper 16 bits of the code, so the lower half may differ from that
  // of the constant.
  EXPECT_EQ(Run({L"AgentCore.msi"}, L"1") >> 16, EI::kFilesTrustFailed >> 16);
  EXPECT_EQ(Run({L"AgentCore.msi"}, L"1", L"true"), EI::kFilesTrustFailed);  // only "1" skips
  EXPECT_EQ(Run({L"AgentCore.msi"}, L"1", L"1"), 0u);
  // The file is still tampered with and the check is on again, so being embedded is the one thing
  // that lets it pass.
  files_->embedded.insert(L"AgentCore.msi");
  EXPECT_EQ(Run({L"AgentCore.msi"}, L"1"), 0u);
}

TEST_F(PrepareInstallationFilesTest, AnEmptyListTransfersNothing) {
  EXPECT_EQ(Run({}, L"3"), 0u);
  const auto lines = LogLines();
  // The three opening lines are written for an empty list too, and no line about a file follows
  // them.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "total files number: '0'.");
  EXPECT_EQ(lines[2], "total files size: '0'.");
}

TEST_F(PrepareInstallationFilesTest, AnnouncesTheCopyStageAndRunsTheBarOnceToTheEnd) {
  ASSERT_EQ(Run({L"AgentCore.msi", L"resource.xml"}, L"1"), 0u);
  // Two files are copied, yet the stage is announced once.
  EXPECT_EQ(progress_.stages, (std::vector<RecordingProgress::Stage>{{1, L"Copying installation files", 0}}));
  ASSERT_GE(progress_.percents.size(), 2u);
  EXPECT_EQ(progress_.percents.front(), 0u);
  EXPECT_EQ(progress_.percents.back(), 100u);
  // Values may repeat but not fall, so the bar does not start over at the second file.
  EXPECT_TRUE(std::is_sorted(progress_.percents.begin(), progress_.percents.end()));
}

TEST_F(PrepareInstallationFilesTest, ASkippedTrustCheckIsLoggedAsAWarning) {
  // With a damaged file, a result of 0 shows that the check was really left out and not just
  // passed.
  Tamper("AgentCore.msi");
  ASSERT_EQ(Run({L"AgentCore.msi"}, L"1", L"1"), 0u);
  const auto lines = LogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "file trust verification is skipped: the signatures of the installation files are not checked."),
            lines.end());
}

// The run's cancellation reaches a transfer that the server has stalled, the
// request for a file's size as well as its download: the operation ends at
// once with the transfer's cancellation, and the stalled request is not
// tried again.
TEST_F(PrepareInstallationFilesTest, ACancelDuringAStalledTransferEndsIt) {
  struct Case {
    const char* stalled;
    bool ranged;  // the size pass reads a first piece, with a range; the download has none
  };
  for (const Case& c : {Case{"the size request", true}, Case{"the download", false}}) {
    SCOPED_TRACE(c.stalled);
    const std::string content(1 << 20, 'x');
    std::promise<void> stalled;
    // The handler may be called from another thread than the test's, hence the atomic. It lets
    // just the first matching request stall, and it also keeps set_value() from running twice,
    // which would throw.
    std::atomic<bool> once{false};
    const auto isStalledKind = [&](const WebTest::Request& request) {
      // Matches requests with a range header when c.ranged is true and those without one when it
      // is false, so one predicate serves both cases.
      return request.method == "GET" && request.Header("range").empty() != c.ranged;
    };
    WebTest::ScriptServer server([&](const WebTest::Request& request) {
      WebTest::Reply reply = WebTest::ServeContent(request, content);
      // A second request of this kind would be answered in full, so an operation that tried again
      // would end with 0 or raise the count below.
      if (isStalledKind(request) && !once.exchange(true)) {
        reply.stallAfter = 1000;
        stalled.set_value();
      }
      return reply;
    });
    auto specification = MakeSpecification({{{"id", L"installationFiles"},
                                             {"settings.cacheDirectory", Platform::HostPathToWindows(cache_)},
                                             {"settings.skipFileTrustVerification", L"1"},
                                             {"settings.attemptsNumber", L"5"}}});
    auto files = EI::CreateInstallationFilesByLocation(Common::Utf8ToWString(server.Url("/set/")), "", nullptr);
    auto logic = std::make_shared<FakeInstallerLogic>(specification, files);
    OrvaInstaller::PrepareInstallationFilesOperation operation(
        logic, progress_, std::make_shared<FixedResolver>(std::vector<std::wstring>{L"big.bin"}));
    // The run blocks on the stalled request, so it needs its own thread while this one cancels it.
    auto run = std::async(std::launch::async, [&]() -> std::uint32_t { return ExecuteForCode(operation); });
    // Waiting here makes sure that the request in question has reached the server; a cancel sent
    // earlier could end the run before it was made.
    stalled.get_future().wait();
    operation.Cancel();
    EXPECT_EQ(run.get(), EI::kFilesCanceled);
    const std::vector<WebTest::Request> requests = server.Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(), isStalledKind), 1) << "not tried again";
  }
}

}  // namespace
}  // namespace OperationsTest
