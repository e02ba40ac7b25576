// The issues of the disk space and of the Exchange agent's temporary folder.

#include <gtest/gtest.h>

#include "core/strings/text_conversion.h"
#include "installer/framework/disk/disk_usage_inspector.h"
#include "installer/framework/disk/disk_usage_management_impl.h"
#include "installer/framework/disk/dolm_temp_folder_inspector.h"
#include "installer/framework/services_test_support.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {
namespace {

// Keeps a copy of each message, so the messages can be examined after the inspector is gone.
class Collected : public MessageConsumer {
 public:
  void Consume(const Message& message) override { messages.push_back(message); }
  std::vector<Message> messages;
};

// Answers from plain fields, with no computation behind them. By default there is not enough space
// and no drive to name, so a test sets only what it needs.
class FixedManagement : public OrvaInstaller::DiskUsageManagement {
 public:
  void Update() override {}
  bool HasEnoughSpace() const override { return enough; }
  std::vector<OrvaInstaller::DriveUsage> GetDrivesUsage() const override { return drives; }
  bool enough = false;
  std::vector<OrvaInstaller::DriveUsage> drives;
};

// Reports either an upgrade or a new installation, never both and never maintenance. The default
// is the upgrade, which together with the default lack of space makes the inspector speak.
class FixedProductExpert : public ProductExpert {
 public:
  System::ProductPtr GetProduct() const override { return nullptr; }
  bool IsNewInstallation() const override { return !upgrade; }
  bool IsMaintenance() const override { return false; }
  bool IsUpgrade() const override { return upgrade; }
  bool upgrade = true;
};

class DiskUsageInspectorTest : public ::testing::Test {
 protected:
  // Builds a new inspector and consumer each time. Changes to the fakes count from the next call,
  // and messages of earlier calls do not add to the number.
  std::vector<Message> Examine() {
    Collected consumer;
    DiskUsageInspector(management_, expert_).Examine(consumer);
    return consumer.messages;
  }

  std::shared_ptr<FixedManagement> management_ = std::make_shared<FixedManagement>();
  std::shared_ptr<FixedProductExpert> expert_ = std::make_shared<FixedProductExpert>();
};

TEST_F(DiskUsageInspectorTest, OnlyAnUpgradeThatLacksSpaceIsReported) {
  // All four combinations of the two flags. Only the last one, too little space during an upgrade,
  // gives a message; a new installation that lacks space stays silent here.
  for (auto [enough, upgrade, reported] : {std::tuple{true, true, false}, {true, false, false},
                                           {false, false, false}, {false, true, true}}) {
    management_->enough = enough;
    expert_->upgrade = upgrade;
    EXPECT_EQ(Examine().size(), reported ? 1u : 0u) << enough << upgrade;
  }
}

TEST_F(DiskUsageInspectorTest, NamesTheFirstTwoDrivesWithTheirNeedIncludingTemporaryFiles) {
  // The figure shown is the third value of each entry: 314572800 is 300 * 1024 * 1024, hence 300
  // MB, and 1536 / 1024 gives 1.5 KB. The drive E is the third in the list and is left out.
  management_->drives = {{L"C", 100, 314572800, 5}, {L"D", 10, 1536, 1u << 30}, {L"E", 1, 1, 0}};
  const std::vector<Message> messages = Examine();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].IsError());
  EXPECT_EQ(Common::WideToUtf8String(messages[0].text),
            "There is not enough free space to continue the installation.\n"
            "More than 300 MB required on C:\n"
            "More than 1.5 KB required on D:");
}

class UnusedSpaceUsage : public SpaceUsageService {
 public:
  // Throws as soon as it is asked, which shows that the inspector reads the kept figures and does
  // not start a computation.
  DiskUsageMap GetUsage(const std::wstring&) override { throw MakeInternalError(COMMON_ERROR_LOCATION); }
};

TEST_F(DiskUsageInspectorTest, BeforeAnyUpdateTheUpgradeGetsTheBareText) {
  // The real management without an Update has no verdict, which counts as not enough space, and an
  // empty drive list. The message therefore consists of its first line only.
  auto management = std::make_shared<OrvaInstaller::DiskUsageManagementImpl>(
      std::make_shared<UnusedSpaceUsage>(),
      std::make_shared<OrvaInstaller::ProductSettings>(ServicesTest::MakeSpecification({{{"id", L"product"}}})));
  Collected consumer;
  DiskUsageInspector(management, expert_).Examine(consumer);
  const std::vector<Message> messages = consumer.messages;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(Common::WideToUtf8String(messages[0].text),
            "There is not enough free space to continue the installation.");
}

TEST(DolmTempFolderInspector, NotesTheTemporaryStorageOfAChosenExchangeAgent) {
  struct Case {
    const char* name;
    ServicesTest::Properties exchange;  // empty: no such unit
    bool noted;
  };
  // The note needs a selection.state of "1" and no selection.disabled of "1". A disabled flag of
  // "0" counts the same as none.
  const Case cases[] = {
      {"Selected", {{"id", L"agentForExchange"}, {"selection.state", L"1"}}, true},
      {"NotSelected", {{"id", L"agentForExchange"}, {"selection.state", L"0"}}, false},
      {"SelectedButDisabled",
       {{"id", L"agentForExchange"}, {"selection.state", L"1"}, {"selection.disabled", L"1"}}, false},
      {"DisabledFlagNotOne", {{"id", L"agentForExchange"}, {"selection.state", L"1"}, {"selection.disabled", L"0"}},
       true},
      {"NoUnit", {}, false},
  };
  for (const Case& c : cases) {
    // A second, selected agent is always present, so the cases without a note also show that the
    // selection of another unit does not cause it.
    auto specification = ServicesTest::MakeSpecification({{{"id", L"agentCore"}, {"selection.state", L"1"}}});
    if (!c.exchange.empty()) specification->Add(ServicesTest::MakeUnit(c.exchange));
    Collected consumer;
    DolmTempFolderInspector(specification).Examine(consumer);
    // An ASSERT, because the lines below read the first message and need it to exist.
    ASSERT_EQ(consumer.messages.size(), c.noted ? 1u : 0u) << c.name;
    if (c.noted) {
      EXPECT_FALSE(consumer.messages[0].IsError());
      EXPECT_EQ(consumer.messages[0].code, 2);
      // The text shows the variable by its name; it is not expanded to a folder of this machine.
      EXPECT_NE(consumer.messages[0].text.find(L"%PROGRAMDATA%\\Quorbel\\Temp"), std::wstring::npos);
    }
  }
}

}  // namespace
}  // namespace EnterpriseInstaller
