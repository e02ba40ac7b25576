// The kept disk usage of the installation and its verdict.

#include "installer/framework/disk/disk_usage_management_impl.h"

#include <gtest/gtest.h>

#include <deque>

#include "installer/framework/services_test_support.h"

namespace OrvaInstaller {
namespace {

using EnterpriseInstaller::DiskUsageInfo;
using EnterpriseInstaller::DiskUsageMap;

// Hands out the queued answers in turn; an answer with code raises it.
class ScriptedSpaceUsage : public EnterpriseInstaller::SpaceUsageService {
 public:
  struct Answer {
    DiskUsageMap usage;
    // 0 means that the answer is handed out normally.
    std::uint32_t failure = 0;
  };
  // The folder is noted and the answer taken from the queue before a failure is raised, so a
  // failed call uses up its answer too. A test must queue one answer for each Update, because
  // reading the front of an empty queue is undefined.
  DiskUsageMap GetUsage(const std::wstring& targetFolder) override {
    folders.push_back(targetFolder);
    Answer answer = answers.front();
    answers.pop_front();
    if (answer.failure) throw Common::Error(COMMON_ERROR_LOCATION, answer.failure, L"failed");
    return answer.usage;
  }
  std::deque<Answer> answers;
  std::vector<std::wstring> folders;
};

class DiskUsageManagementTest : public ::testing::Test {
 protected:
  // Created on first use and then kept, so all calls of a test speak to the same object. The tests
  // of kept figures depend on this.
  DiskUsageManagementImpl& Management() {
    if (!management_) management_ = std::make_unique<DiskUsageManagementImpl>(service_, product_);
    return *management_;
  }

  std::shared_ptr<ScriptedSpaceUsage> service_ = std::make_shared<ScriptedSpaceUsage>();
  std::shared_ptr<ProductSettings> product_ = std::make_shared<ProductSettings>(
      ServicesTest::MakeSpecification({{{"id", L"product"}, {"settings.targetDir", L"D:\\Apps"}}}));
  std::unique_ptr<DiskUsageManagementImpl> management_;
};

// Reading the verdict or the drives does not start a computation: the service has seen no folder.
// Until the first Update the verdict is false.
TEST_F(DiskUsageManagementTest, NoVerdictBeforeTheFirstUpdate) {
  EXPECT_FALSE(Management().HasEnoughSpace());
  EXPECT_TRUE(Management().GetDrivesUsage().empty());
  EXPECT_TRUE(service_->folders.empty());
}

TEST_F(DiskUsageManagementTest, VerdictWeighsEveryDriveWithItsTemporaryFiles) {
  struct Case {
    const char* name;
    DiskUsageMap usage;
    bool enough;
  };
  // Each drive is {total, free, required, temp} and needs free - required - temp of at least 0.
  // 1000 - 600 - 500 is -100 and short, while 1000 - 600 - 400 is 0 and enough. The drive with
  // temporary files only lacks one byte, and one short drive spoils the verdict for both. An empty
  // answer counts as enough, unlike no answer at all.
  const Case cases[] = {
      {"Empty", {}, true},
      {"TempMakesItShort", {{L'C', {2000, 1000, 600, 500}}}, false},
      {"ExactFit", {{L'C', {2000, 1000, 600, 400}}}, true},
      {"TempOnlyDriveIsShort", {{L'C', {2000, 1000, 0, 1001}}, {L'D', {9000, 9000, 10, 0}}}, false},
      {"OneShortDriveOfTwo", {{L'C', {2000, 1000, 10, 0}}, {L'D', {9000, 9, 10, 0}}}, false},
  };
  for (const Case& c : cases) service_->answers.push_back({c.usage});
  // One object goes through all the answers, so the verdict has to change back and forth; each
  // Update replaces the figures of the one before.
  for (const Case& c : cases) {
    Management().Update();
    EXPECT_EQ(Management().HasEnoughSpace(), c.enough) << c.name;
  }
  // The folder asked about is the settings.targetDir of the product unit.
  EXPECT_EQ(service_->folders.front(), L"D:\\Apps");
}

TEST_F(DiskUsageManagementTest, ListsTheDrivesWithARequirementInLetterOrder) {
  // The drives are given out of order and come back by letter. D: has temporary files but requires
  // nothing, so it is not listed.
  service_->answers.push_back({{{L'E', {100, 90, 5, 0}}, {L'C', {2000, 1000, 600, 300}}, {L'D', {10, 10, 0, 7}}}});
  Management().Update();
  const std::vector<DriveUsage> drives = Management().GetDrivesUsage();
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].drive, L"C");
  EXPECT_EQ(drives[0].required, 600u);
  // 600 required and 300 temporary bytes.
  EXPECT_EQ(drives[0].requiredWithTemp, 900u);
  EXPECT_EQ(drives[0].available, 1000u);
  EXPECT_EQ(drives[1].drive, L"E");
}

// The second answer raises in the service, before there are new figures. The error reaches the
// caller unchanged, and both the figures and the verdict of the first Update stay in force.
TEST_F(DiskUsageManagementTest, FailedComputationKeepsFiguresAndVerdict) {
  service_->answers.push_back({{{L'C', {2000, 1000, 600, 0}}}});
  service_->answers.push_back({{}, 0x01710001});
  Management().Update();
  EXPECT_EQ(ServicesTest::CodeOf([&] { Management().Update(); }), 0x01710001u);
  EXPECT_TRUE(Management().HasEnoughSpace());
  ASSERT_EQ(Management().GetDrivesUsage().size(), 1u);
  EXPECT_EQ(Management().GetDrivesUsage()[0].required, 600u);
}

TEST_F(DiskUsageManagementTest, OverflowKeepsTheFiguresAndTurnsTheVerdictFalse) {
  service_->answers.push_back({{{L'C', {2000, 1000, 600, 0}}}});
  // The service succeeds this time, but the free space of D:, UINT64_MAX with nothing required,
  // does not fit the signed difference, and weighing it raises 0x624E20.
  service_->answers.push_back({{{L'C', {1, 0, 10, 0}}, {L'D', {UINT64_MAX, UINT64_MAX, 0, 0}}}});
  Management().Update();
  ASSERT_TRUE(Management().HasEnoughSpace());
  EXPECT_EQ(ServicesTest::CodeOf([&] { Management().Update(); }), 0x624E20u);
  // Here the verdict is lost while the old figures stay, as the 1000 free bytes of the first
  // answer show. A failure inside the service, in contrast, leaves the verdict alone.
  EXPECT_FALSE(Management().HasEnoughSpace());
  ASSERT_EQ(Management().GetDrivesUsage().size(), 1u);
  EXPECT_EQ(Management().GetDrivesUsage()[0].available, 1000u);
}

// This variant needs no service and no settings. Even after an Update it reports enough space and
// has no drives to list.
TEST(DiskUsageManagementMst, NeverShortAndListsNothing) {
  DiskUsageManagementMst management;
  management.Update();
  EXPECT_TRUE(management.HasEnoughSpace());
  EXPECT_TRUE(management.GetDrivesUsage().empty());
}

}  // namespace
}  // namespace OrvaInstaller
