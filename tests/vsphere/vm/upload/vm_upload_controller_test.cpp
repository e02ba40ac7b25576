// The upload controller over an HTTP NFC lease of the stand-in: the wait
// while the lease initialises, its fault, progress that never goes back,
// completion and abortion, and the upload URLs of the lease's devices.

#include <gtest/gtest.h>

#include <map>

#include "soapH.h"
#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vm/upload/vix_vm_upload_controller.h"

namespace VsphereTest {
namespace {

using TestSupport::CodeOf;

CannedReply NfcLeaseState(const std::string& state, const std::string& more = "") {
  return PropertiesReply("HttpNfcLease", "lease-1", Property("state", "HttpNfcLeaseState", state) + more);
}

// The order of the two devices matters: both keys contain "0:1", so a search by controller and
// unit can tell them apart only by position. The import keys differ in their last digit and serve
// the search by file.
CannedReply NfcLeaseInfo() {
  const std::string device = [] {
    std::string devices;
    for (const auto& [key, importKey, url] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"/vm-42/VirtualLsiLogicController0:10:1", "/backup/VirtualLsiLogicController0:1", "https://h/nfc/a.vmdk"},
             {"/vm-42/VirtualLsiLogicController0:0:1", "/backup/VirtualLsiLogicController0:0", "https://h/nfc/b.vmdk"}}) {
      devices += "<deviceUrl><key>" + key + "</key><importKey>" + importKey + "</importKey><url>" + url +
                 "</url></deviceUrl>";
    }
    return devices;
  }();
  return PropertiesReply("HttpNfcLease", "lease-1",
                         Property("info", "HttpNfcLeaseInfo",
                                  "<lease type=\"HttpNfcLease\">lease-1</lease><entity type=\"VirtualMachine\">vm-42"
                                  "</entity>" + device));
}

// File items by path, as the import's configuration names them.
class FileItemsByPath : public VirtualWareRaw::OvfFileItems {
 public:
  explicit FileItemsByPath(std::map<std::string, std::string> deviceIds) : deviceIds_(std::move(deviceIds)) {}
  // Matches part of a path and returns the first hit in the map's order, which is sorted by path.
  // No hit gives nullopt, which is different from an id that no device has.
  std::optional<std::string> FindFileItemDeviceId(const std::string& pathPart) override {
    for (const auto& [path, deviceId] : deviceIds_) {
      if (path.find(pathPart) != std::string::npos) return deviceId;
    }
    return std::nullopt;
  }

 private:
  std::map<std::string, std::string> deviceIds_;
};

class VMUploadControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    provider_ = std::make_shared<FixedSessionProvider>(OpenSession(server_, clock_));
  }

  // The second item points to an id that is missing from the lease, for the case where the file is
  // known but its device is not.
  std::unique_ptr<VirtualWareRaw::VixVMUploadController> Open() {
    return VirtualWareRaw::CreateVMUploadController(
        provider_, "lease-1",
        std::make_unique<FileItemsByPath>(std::map<std::string, std::string>{
            {"backup-disk1.vmdk", "/backup/VirtualLsiLogicController0:0"},
            {"backup-disk2.vmdk", "/backup/nowhere"}}));
  }

  // Counts only calls made after the log-in, so opening the session in SetUp does not disturb the
  // numbers.
  std::size_t CountOf(const std::string& method) const {
    const std::vector<std::string> calls = CallsAfterLogIn(server_);
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), method));
  }

  SoapStandIn server_{SessionReplies({
      {"RetrieveProperties", NfcLeaseState("ready")},
      {"HttpNfcLeaseProgress", {200, "<HttpNfcLeaseProgressResponse xmlns=\"urn:vim25\"/>"}},
      {"HttpNfcLeaseComplete", {200, "<HttpNfcLeaseCompleteResponse xmlns=\"urn:vim25\"/>"}},
      {"HttpNfcLeaseAbort", {200, "<HttpNfcLeaseAbortResponse xmlns=\"urn:vim25\"/>"}},
  })};
  // Shared with the session in SetUp, so a test can read from it how long the controller asked to
  // wait.
  std::shared_ptr<RecordingWaitClock> clock_ = std::make_shared<RecordingWaitClock>();
  std::shared_ptr<FixedSessionProvider> provider_;
};

TEST_F(VMUploadControllerTest, ConstructionWaitsWhileTheLeaseInitialises) {
  // Three queued replies, then the fixture's ready one: four reads with one pause of 1000 between
  // each two, so three sleeps.
  server_.Queue("RetrieveProperties", std::vector<CannedReply>(3, NfcLeaseState("initializing")));
  auto controller = Open();
  EXPECT_EQ(CountOf("RetrieveProperties"), 4u);
  EXPECT_EQ(clock_->sleeps, (std::vector<std::uint32_t>{1000, 1000, 1000}));
  // Error and state are asked for in one request, so a failed state arrives together with its
  // fault.
  EXPECT_TRUE(server_.LastRequest().find("<ns1:pathSet>error</ns1:pathSet><ns1:pathSet>state</ns1:pathSet>") !=
              std::string::npos);
}

TEST_F(VMUploadControllerTest, LeaseFaultAtConstructionIsRaisedAndTheLeaseLeftAlone) {
  server_.Queue("RetrieveProperties",
                {NfcLeaseState("error", Property("error", "LocalizedMethodFault",
                                              "<fault xsi:type=\"NotFound\"/><localizedMessage>disk gone</localizedMessage>"))});
  // The error leaves Open before a controller is handed out, so no controller is there to abort
  // the lease later.
  const Common::Error error = TestSupport::ErrorOf([&] { Open(); });
  // The code is the gSOAP type number of the server's fault and not one of the fixed codes the
  // other tests expect.
  EXPECT_EQ(error.GetCode(), static_cast<std::uint32_t>(SOAP_TYPE_ns1__NotFound));
  EXPECT_NE(error.GetText().find(L"(disk gone)"), std::wstring::npos);
  EXPECT_EQ(CountOf("HttpNfcLeaseAbort"), 0u);
}

TEST_F(VMUploadControllerTest, ProgressIsClampedAndNeverGoesBack) {
  auto controller = Open();
  // Progress starts at 0 and only a higher value is sent, so this makes no call.
  controller->Update(0);
  EXPECT_EQ(CountOf("HttpNfcLeaseProgress"), 0u);
  controller->Update(50);
  // Both 30 and the repeated 50 are dropped, as neither is above the 50 already sent.
  controller->Update(30);
  controller->Update(50);
  EXPECT_EQ(CountOf("HttpNfcLeaseProgress"), 1u);
  // Limited to 100 and sent as such, so the later 100 counts as a repeat.
  controller->Update(150);
  const std::vector<std::string> sent = server_.RequestsOf("HttpNfcLeaseProgress");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[0].find("<ns1:percent>50</ns1:percent>"), std::string::npos);
  EXPECT_NE(sent[1].find("<ns1:percent>100</ns1:percent>"), std::string::npos);
  controller->Update(100);
  EXPECT_EQ(CountOf("HttpNfcLeaseProgress"), 2u);

  server_.Queue("HttpNfcLeaseProgress", {FaultReply(FaultDetail("TimedoutFault", "Timedout"))});
  // Needs a fresh controller: the first one already stands at 100 and would drop the 10 without
  // calling the server.
  EXPECT_EQ(CodeOf([&] { Open()->Update(10); }), VirtualWareRaw::kCustomValueErrorCode);
}

TEST_F(VMUploadControllerTest, CompletedLeaseIsNotAbortedAndAnOpenOneIs) {
  // The temporary controller is destroyed at the end of the statement, so an abort would already
  // be counted on the next lines.
  Open()->Commit();
  EXPECT_EQ(CountOf("HttpNfcLeaseComplete"), 1u);
  EXPECT_EQ(CountOf("HttpNfcLeaseAbort"), 0u);

  Open();
  EXPECT_EQ(CountOf("HttpNfcLeaseAbort"), 1u);

  // Cancel and the destruction together add one abort, from 1 to 2, so the lease is not aborted
  // twice.
  auto canceled = Open();
  canceled->Cancel();
  canceled.reset();
  EXPECT_EQ(CountOf("HttpNfcLeaseAbort"), 2u);

  server_.Queue("HttpNfcLeaseComplete", {FaultReply(FaultDetail("InvalidStateFault", "InvalidState"))});
  EXPECT_EQ(CodeOf([&] { Open()->Commit(); }), VirtualWareRaw::kCreateVMErrorCode);
  // The refused completion left the lease open: it was aborted at the end.
  EXPECT_EQ(CountOf("HttpNfcLeaseAbort"), 3u);
}

TEST_F(VMUploadControllerTest, UrlsComeFromTheLeaseInfoReadOnce) {
  auto controller = Open();
  // Queued only after Open, because the wait for the lease reads the same property call and would
  // use up this reply.
  server_.Queue("RetrieveProperties", {NfcLeaseInfo()});
  EXPECT_EQ(controller->GetVMId(), "vm-42");
  // Taken after GetVMId, which fetched the lease info. The count must not move again, so the URL
  // searches below work on the info already held.
  const std::size_t reads = CountOf("RetrieveProperties");
  // The file part leads to the item's device id /backup/VirtualLsiLogicController0:0, which is the
  // import key of the second device and so gives b.vmdk.
  EXPECT_EQ(controller->GetUploadUrl("disk1"), "https://h/nfc/b.vmdk");
  EXPECT_EQ(controller->GetUploadUrl("disk2"), "");   // no device of its id
  EXPECT_EQ(controller->GetUploadUrl("disk3"), "");   // no such file item
  // "0:1" is also part of "10:1": the first device in the lease's order wins.
  EXPECT_EQ(controller->GetDeviceUploadUrl(0, 1), "https://h/nfc/a.vmdk");
  EXPECT_EQ(controller->GetDeviceUploadUrl(2, 1), "");
  EXPECT_EQ(CountOf("RetrieveProperties"), reads);
}

}  // namespace
}  // namespace VsphereTest
