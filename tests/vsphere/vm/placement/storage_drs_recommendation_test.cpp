// Applying storage DRS's best recommendation against the stand-in: which
// key is applied, and the failures that name the machine.

#include <gtest/gtest.h>

#include <list>

#include "soapH.h"
#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/config_specs/storage_placement.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vm/placement/storage_drs_recommendation.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::ApplyBestStorageDrsRecommendation;
using VirtualWareRaw::ReadStorageDrsRecommendations;

// Recommendations keyed "r0", "r1"... with these ratings, in this order.
class Recommendations {
 public:
  // The key is taken from the size of the list before the entry is added, so it equals the
  // position: ratings {3, 5, 5} give r0, r1 and r2. The expected keys in the tests depend on this.
  explicit Recommendations(const std::vector<int>& ratings) {
    for (const int rating : ratings) {
      ns1__ClusterRecommendation& one = owned_.emplace_back();
      one.key = "r" + std::to_string(list.size());
      one.rating = rating;
      list.push_back(&one);
    }
  }
  // Points into owned_, so the pointers are good only as long as this object lives.
  std::vector<ns1__ClusterRecommendation*> list;

 private:
  // A std::list because its elements stay where they are as more are added. In a vector, growth
  // would move them and leave the pointers in list dangling.
  std::list<ns1__ClusterRecommendation> owned_;
};

// Returns what stands between the first pair of key tags; 9 is the length of the opening tag. The
// request has to contain such an element, as nothing here checks for it.
std::string AppliedKey(const std::string& request) {
  const std::size_t start = request.find("<ns1:key>") + 9;
  return request.substr(start, request.find("</ns1:key>") - start);
}

class StorageDrsRecommendationTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>()); }

  // By default the apply call yields a task, and the poll reports it finished with a result that
  // names vm-77. That id is what the function under test returns.
  SoapStandIn server_{SessionReplies({
      {"ApplyStorageDrsRecommendation_Task",
       {200, "<ApplyStorageDrsRecommendation_TaskResponse xmlns=\"urn:vim25\"><returnval type=\"Task\">task-1"
             "</returnval></ApplyStorageDrsRecommendation_TaskResponse>"}},
      {"RetrieveProperties", TaskPoll("success", -1,
                                      Property("info.result", "ApplyStorageRecommendationResult",
                                               "<vm type=\"VirtualMachine\">vm-77</vm>"))},
  })};
  // Declared after server_, so it is destroyed first, while the server it talks to still exists.
  std::unique_ptr<VirtualWareRaw::VixSupp> session_;
};

TEST_F(StorageDrsRecommendationTest, AppliesTheFirstOfTheHighestRatings) {
  // The highest rating wins, and among equals the earliest. In {3, 5, 5} both r1 and r2 have 5, so
  // r1 is applied; {5, 3, 5} shows that a later equal does not replace r0; {1, 2, 4, 4, 3} gives
  // r2, so neither the first nor the last entry is simply taken.
  const std::vector<std::pair<std::vector<int>, std::string>> cases = {
      {{3}, "r0"}, {{3, 5, 5}, "r1"}, {{5, 3, 5}, "r0"}, {{1, 2, 4, 4, 3}, "r2"}};
  for (const auto& [ratings, key] : cases) {
    // Kept in a local of its own, since the call is given only pointers to the entries. Keys start
    // again at r0 in each pass.
    Recommendations recommendations(ratings);
    EXPECT_EQ(
        ApplyBestStorageDrsRecommendation(*session_, ReadStorageDrsRecommendations(recommendations.list), L"web-1"),
        "vm-77");
    const std::string request = server_.RequestsOf("ApplyStorageDrsRecommendation_Task").back();
    EXPECT_EQ(AppliedKey(request), key);
    // The call goes to the storage resource manager, not to the machine.
    EXPECT_NE(request.find(">StorageResourceManager</ns1:_this>"), std::string::npos);
  }
}

TEST_F(StorageDrsRecommendationTest, FailuresNameTheMachine) {
  Recommendations none({});
  Recommendations one({2});
  // Counted before the first failure, to show that an empty list of recommendations is turned down
  // without a request.
  const std::size_t calls = server_.Calls().size();
  Common::Error error = TestSupport::ErrorOf(
      [&] { ApplyBestStorageDrsRecommendation(*session_, ReadStorageDrsRecommendations(none.list), L"web-1"); });
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kCreateVMErrorCode);
  EXPECT_NE(error.GetText().find(L"'web-1' (Failed to get the recommended datastore.)"), std::wstring::npos);
  EXPECT_EQ(server_.Calls().size(), calls);

  // Takes the place of the default for one call, so the request is refused before there is a task.
  // The fault then has to be kept as the cause.
  server_.Queue("ApplyStorageDrsRecommendation_Task", {FaultReply(FaultDetail("InvalidStateFault", "InvalidState"))});
  error = TestSupport::ErrorOf(
      [&] { ApplyBestStorageDrsRecommendation(*session_, ReadStorageDrsRecommendations(one.list), L"web-1"); });
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kCreateVMErrorCode);
  EXPECT_TRUE(error.GetCause().IsSet());

  // The task succeeds, but its reply has no info.result and so no machine id to return. This too
  // ends in the create error, with a text that tells it from a missing recommendation.
  server_.Queue("RetrieveProperties", {TaskPoll("success")});
  error = TestSupport::ErrorOf(
      [&] { ApplyBestStorageDrsRecommendation(*session_, ReadStorageDrsRecommendations(one.list), L"web-1"); });
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kCreateVMErrorCode);
  EXPECT_NE(error.GetText().find(L"Failed to get the operation result."), std::wstring::npos);
}

}  // namespace
}  // namespace VsphereTest
