#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "net/http/transport_factory.h"
#include "support/error_code.h"
#include "support/peers.h"
#include "support/stand_in_server.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/guest/guest_test_support.h"

namespace VsphereTest {
namespace {

using TestSupport::ErrorOf;
using FileObject = VirtualWareRaw::VixGuestOS::FileSystem::Object;

// Reads the page to its end, where Next returns false, so the result shows both the content and
// the order of the page.
std::vector<std::string> ListedGuestPaths(VirtualWareRaw::Iterator<FileObject>& files) {
  std::vector<std::string> paths;
  std::unique_ptr<FileObject> file;
  while (files.Next(file)) paths.push_back(Common::WideToNarrow(file->GetPath()));
  return paths;
}

class GuestFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    guest_.AddFile("/data", GuestFile{"directory"});
    for (const char* name : {"a.txt", "b.log", "c.txt", "d.txt", "e.log"}) guest_.AddFile(std::string("/data/") + name, {});
    guest_.AddFile("/empty", GuestFile{"directory"});
    opened_ = OpenGuest(guest_);
    files_ = opened_->GetFileSystem();
  }

  // At least one request of this method must have been sent, as back() on an empty list is
  // undefined. The text is returned by value and stays valid when later calls add requests.
  std::string LastRequest(const std::string& method) { return guest_.Server().RequestsOf(method).back(); }

  StandInGuest guest_;
  std::unique_ptr<VirtualWareRaw::VixGuestOS> opened_;
  std::unique_ptr<VirtualWareRaw::VixGuestOS::FileSystem> files_;
};

// An empty pattern, a count of 0 and an index of 0 are left out of the request, so the host's own
// defaults apply. Of five files the first page brings three and leaves 2; asking again from index
// 3 brings the other two and leaves 0.
TEST_F(GuestFiles, ListingPagesWithTheHostsDefaultsUntilNothingRemains) {
  // Starts at a value no listing returns, so a call that forgets to write the count is noticed.
  std::int32_t remaining = -1;
  auto first = files_->ListFiles("/data", "", 0, 0, remaining);
  const std::string request = LastRequest("ListFilesInGuest");
  EXPECT_FALSE(HasElement(request, "maxResults"));
  EXPECT_FALSE(HasElement(request, "index"));
  EXPECT_FALSE(HasElement(request, "matchPattern"));
  EXPECT_EQ(ListedGuestPaths(*first), (std::vector<std::string>{"/data/a.txt", "/data/b.log", "/data/c.txt"}));
  EXPECT_EQ(remaining, 2);

  auto second = files_->ListFiles("/data", "", 0, 3, remaining);
  EXPECT_EQ(ElementTexts(LastRequest("ListFilesInGuest"), "index"), std::vector<std::string>{"3"});
  EXPECT_FALSE(HasElement(LastRequest("ListFilesInGuest"), "maxResults"));
  EXPECT_EQ(ListedGuestPaths(*second), (std::vector<std::string>{"/data/d.txt", "/data/e.log"}));
  EXPECT_EQ(remaining, 0);
}

// The remaining count covers matching files only: *.txt fits a, c and d, the page takes two of
// them, and 1 is left, not 3.
TEST_F(GuestFiles, ACountAndAPatternAreSentWhenGiven) {
  std::int32_t remaining = -1;
  auto page = files_->ListFiles("/data", "*.txt", 2, 0, remaining);
  const std::string request = LastRequest("ListFilesInGuest");
  EXPECT_EQ(ElementTexts(request, "maxResults"), std::vector<std::string>{"2"});
  EXPECT_EQ(ElementTexts(request, "matchPattern"), std::vector<std::string>{"*.txt"});
  EXPECT_EQ(ListedGuestPaths(*page), (std::vector<std::string>{"/data/a.txt", "/data/c.txt"}));
  EXPECT_EQ(remaining, 1);
}

// A folder without files still gives an iterator that can be asked; its first Next returns false.
TEST_F(GuestFiles, AnEmptyFolderGivesAnEmptyIteratorAndStillWritesTheRemainingCount) {
  std::int32_t remaining = -1;
  auto page = files_->ListFiles("/empty", "", 0, 0, remaining);
  std::unique_ptr<FileObject> file;
  EXPECT_FALSE(page->Next(file));
  EXPECT_EQ(remaining, 0);
}

// The comparison is exact, case included. Directory, dir and SYMLINK are neither folder nor link,
// just like a plain file.
TEST_F(GuestFiles, ListedFilesTellTheirKindOnlyByTheExactTypeText) {
  struct Case {
    const char* type;
    bool directory;
    bool symlink;
  };
  const Case cases[] = {{"directory", true, false}, {"Directory", false, false}, {"dir", false, false},
                        {"symlink", false, true},   {"file", false, false},      {"SYMLINK", false, false}};
  guest_.AddFile("/kinds", GuestFile{"directory"});
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The names 0 to 5 keep the order of the table whether files are listed by name or as added,
    // and the loop below pairs them with the cases by position. With more than ten cases, 10 would
    // sort before 2.
    guest_.AddFile("/kinds/" + std::to_string(i), GuestFile{cases[i].type, static_cast<std::int64_t>(i) * 100});
  }
  std::int32_t remaining = 0;
  // Asks for 10 because the default page of three would cut off the six cases.
  auto page = files_->ListFiles("/kinds", "", 10, 0, remaining);
  std::unique_ptr<FileObject> file;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Must stop the test on failure, as file is used right after it.
    ASSERT_TRUE(page->Next(file));
    EXPECT_EQ(file->IsDirectory(), c.directory);
    EXPECT_EQ(file->IsSymlink(), c.symlink);
  }
  EXPECT_FALSE(page->Next(file));
}

TEST_F(GuestFiles, SizesAndModificationTimesComeFromTheListingAndZeroWhenAbsent) {
  guest_.AddFile("/times", GuestFile{"directory"});
  guest_.AddFile("/times/dated", GuestFile{"file", 5000000000, 1700000000});
  guest_.AddFile("/times/undated", GuestFile{"file", 7, std::nullopt});
  std::int32_t remaining = 0;
  auto page = files_->ListFiles("/times", "", 0, 0, remaining);
  std::unique_ptr<FileObject> file;
  ASSERT_TRUE(page->Next(file));
  EXPECT_EQ(file->GetSize(), 5000000000u);
  EXPECT_EQ(file->GetModificationTime(), 1700000000);
  ASSERT_TRUE(page->Next(file));
  EXPECT_EQ(file->GetSize(), 7u);
  EXPECT_EQ(file->GetModificationTime(), 0);
}

TEST_F(GuestFiles, TemporaryFilesLeaveTheFolderToTheGuestUnlessGiven) {
  const std::string chosen = files_->CreateTempFile("job", ".tmp", "");
  EXPECT_FALSE(HasElement(LastRequest("CreateTemporaryFileInGuest"), "directoryPath"));
  EXPECT_EQ(chosen, "/tmp/job1.tmp");
  const std::string placed = files_->CreateTempFile("job", ".tmp", "/data");
  EXPECT_EQ(ElementTexts(LastRequest("CreateTemporaryFileInGuest"), "directoryPath"), std::vector<std::string>{"/data"});
  EXPECT_EQ(placed, "/data/job2.tmp");
  EXPECT_TRUE(guest_.HasFile(placed));
}

TEST_F(GuestFiles, FilesAndFoldersAreMadeMovedAndRemovedInTheGuest) {
  files_->MakeDirectory("/new/deep", true);
  EXPECT_TRUE(guest_.HasFile("/new"));
  files_->MoveFile("/data/a.txt", "/new/deep/a.txt", false);
  EXPECT_FALSE(guest_.HasFile("/data/a.txt"));
  EXPECT_TRUE(guest_.HasFile("/new/deep/a.txt"));
  files_->RemoveFile("/data/b.log");
  EXPECT_FALSE(guest_.HasFile("/data/b.log"));
  files_->RemoveDir("/new", true);
  EXPECT_FALSE(guest_.HasFile("/new/deep/a.txt"));
  EXPECT_FALSE(guest_.HasFile("/new"));
}

// Each failure keeps the host's fault somewhere in its chain, under the error that names the
// operation. An existing folder gets one more error on top, with its own code and the path, so a
// caller can tell it from other failures by the outermost code.
TEST_F(GuestFiles, FailuresNameTheOperationAndAnExistingFolderNamesItsPath) {
  struct Case {
    const char* name;
    std::function<void()> call;
    std::uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {"existing folder", [&] { files_->MakeDirectory("/data", false); }, VirtualWareRaw::kAlreadyExistsErrorCode,
       "'/data'"},
      {"missing folder", [&] { files_->RemoveDir("/nowhere", false); }, VirtualWareRaw::kGuestCallResultErrorCode,
       "'DeleteDirectyrInGuest'"},
      {"missing file", [&] { files_->MoveFile("/nowhere", "/x", false); }, VirtualWareRaw::kGuestCallResultErrorCode,
       "'MoveFileInGuest'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Common::Error error = ErrorOf(c.call);
    EXPECT_EQ(error.GetCode(), c.code);
    EXPECT_NE(Common::WideToNarrow(error.GetText()).find(c.text), std::string::npos);
    EXPECT_TRUE(error.FindByCode(VirtualWareRaw::kVimFaultCode).IsSet());
  }
  // The existing folder's error sits over the failed call's.
  EXPECT_EQ(ErrorOf([&] { files_->MakeDirectory("/data", false); }).GetCause().GetCode(),
            VirtualWareRaw::kGuestCallResultErrorCode);
}

TEST_F(GuestFiles, TransferUrlsGetTheSessionsHostInPlaceOfTheStar) {
  // The literal in the expected value has a size of 8 with its terminating zero, so taking 1 off
  // skips exactly the seven characters of the scheme.
  const std::string upload = files_->UploadFile("/data/up.bin", 42, false);
  // The stand-in's host carries its scheme: only host and port take the star's place.
  EXPECT_EQ(upload, "https://" + guest_.Server().Host().substr(sizeof "http://" - 1) + "/guestFile/in/data/up.bin");
  const std::string request = LastRequest("InitiateFileTransferToGuest");
  EXPECT_EQ(ElementTexts(request, "fileSize"), std::vector<std::string>{"42"});
  EXPECT_EQ(ElementTexts(request, "overwrite"), std::vector<std::string>{"false"});
  // The element is sent although the caller gave no attributes.
  EXPECT_TRUE(HasElement(request, "fileAttributes"));

  // A URL that already names a host, without a star, has to come back unchanged.
  guest_.SetTransferBase("https://esx.example/guestFile");
  std::int64_t size = -1;
  EXPECT_EQ(files_->DownloadFile("/data/up.bin", size), "https://esx.example/guestFile/out/data/up.bin");
  EXPECT_EQ(size, 42);
}

// The queued answer is an HTTP 200 with an empty response element, so the call itself succeeds and
// the failure appears only when the result is read.
TEST_F(GuestFiles, ADownloadWithoutTransferInformationIsAMalformedAnswer) {
  guest_.Server().Queue("InitiateFileTransferFromGuest",
                        {{200, "<InitiateFileTransferFromGuestResponse xmlns=\"urn:vim25\"/>"}});
  std::int64_t size = -1;
  EXPECT_EQ(TestSupport::CodeOf([&] { files_->DownloadFile("/data/a.txt", size); }),
            VirtualWareRaw::kCallResultsErrorCode);
  // The caller's size is left untouched when the call fails.
  EXPECT_EQ(size, -1);
}

TEST_F(GuestFiles, ContentMovesOverTheTransferUrlsThroughTheHttpLayer) {
  std::map<std::string, std::string> stored;
  std::mutex lock;
  // Declared after the map and the lock, so it is destroyed before them and its handler never
  // holds references to objects that are gone.
  TestSupport::StandInServer transfers;
  ORVA_REQUIRE_PEER(transfers.Start(
      [&](const TestSupport::Received& received) {
        std::lock_guard<std::mutex> hold(lock);
        // Keeps the path from /data/ on, so an upload to /guestFile/in/data/copy.bin and a
        // download from /guestFile/out/data/copy.bin meet under one key. A target without /data/
        // makes substr throw.
        const std::string path = received.target.substr(received.target.find("/data/"));
        if (received.method == "PUT") {
          stored[path] = received.body;
          return TestSupport::Reply{200, "", "text/plain"};
        }
        const auto found = stored.find(path);
        return found == stored.end() ? TestSupport::Reply{404, "", "text/plain"}
                                     : TestSupport::Reply{200, found->second, "application/octet-stream"};
      },
      false, 0));
  // Possible only after the start, as the port is read from the running server. The base has no
  // star, so the URLs lead straight to this server.
  guest_.SetTransferBase("http://127.0.0.1:" + std::to_string(transfers.Port()) + "/guestFile");
  const std::string content = "guest file content";
  Http::Curl::TransportFactory factory(std::make_shared<Http::Curl::GlobalOptions>());

  const std::string upload = files_->UploadFile("/data/copy.bin", content.size(), true);
  // The body has the same 18 bytes that UploadFile announced just before.
  Http::Request put;
  put.body.assign(content.begin(), content.end());
  EXPECT_EQ(factory.CreateTransport(Http::Endpoint{upload, 0, false}, Http::TokenCredentials{})->Put(put).status, 200);

  std::int64_t size = 0;
  const std::string download = files_->DownloadFile("/data/copy.bin", size);
  const Http::TransportResult got =
      factory.CreateTransport(Http::Endpoint{download, 0, false}, Http::TokenCredentials{})->Get(Http::Request{});
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(std::string(got.body.begin(), got.body.end()), content);
  // The size comes from the SOAP answer and the body from the HTTP server, so this checks that the
  // two sides agree.
  EXPECT_EQ(size, static_cast<std::int64_t>(content.size()));
}

}  // namespace
}  // namespace VsphereTest
