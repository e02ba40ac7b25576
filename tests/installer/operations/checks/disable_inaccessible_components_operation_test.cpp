/*
 * Covers the operation that runs the checks named in a component's selection.disabled.checks and
 * disables the component on an error. Each test registers scripted inspectors by check id in the
 * fake logic, runs the operation, then reads the outcome back through the selection. How often an
 * inspector was made is counted by the logic, and how often it was run by the fixture's map, which
 * is how the tests tell reuse from repetition.
 */
#include "installer/operations/checks/disable_inaccessible_components_operation.h"

#include <gtest/gtest.h>

#include <vector>

#include "installer/domain/inspection/message.h"
#include "installer/domain/selection/selection.h"
#include "installer/framework/operations/operation_handler.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/operations_test_support.h"

namespace OperationsTest {
namespace {

namespace EI = EnterpriseInstaller;

// Reports its messages on every run and counts the runs.
class ScriptedInspector : public EI::Inspector {
 public:
  ScriptedInspector(std::vector<EI::Message> messages, int* runs) : messages_(std::move(messages)), runs_(runs) {}
  void Examine(EI::MessageConsumer& consumer) override {
    // The counter belongs to the caller and must outlive the inspector, since the operation owns
    // the inspector and may destroy it before the test reads the count.
    ++*runs_;
    for (const auto& message : messages_) consumer.Consume(message);
  }

 private:
  std::vector<EI::Message> messages_;
  int* runs_;
};

class DisableInaccessibleComponentsTest : public LogCaptureTest {
 protected:
  // Registers a maker and not an inspector, so nothing is created until the operation asks for the
  // id. The pointer into runs_ stays valid as further ids are added, because a std::map does not
  // move its elements.
  void Script(const std::wstring& id, std::vector<EI::Message> messages) {
    logic_->SetInspector(id, [this, id, messages] {
      return std::make_unique<ScriptedInspector>(messages, &runs_[id]);
    });
  }
  // Gives the stored reason for a disabled component and the marker '(enabled)' otherwise, so one
  // comparison checks both state and text.
  std::wstring Reason(const std::wstring& id) {
    std::wstring reason;
    return EI::CreateSelection(specification_)->IsDisabled(specification_->Get(id), &reason) ? reason : L"(enabled)";
  }
  void Run() {
    EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
    OrvaInstaller::DisableInaccessibleComponentsOperation(logic_).Execute(handler);
  }

  // Check ids are separated by semicolons and run from left to right. All components are
  // unselected, which shows that the checks do not depend on selection, and 'core' has no list at
  // all.
  std::shared_ptr<EI::MemorySpecification> specification_ = MakeSpecification({
      {{"id", L"sql"}, {"selection.state", L"0"}, {"selection.disabled.checks", L"SQL;ESX"}},
      {{"id", L"exchange"}, {"selection.state", L"0"}, {"selection.disabled.checks", L"NOPE;SQL;WMI_SERVICE"}},
      {{"id", L"core"}, {"selection.state", L"0"}},
  });
  std::shared_ptr<FakeInstallerLogic> logic_ = std::make_shared<FakeInstallerLogic>(specification_);
  std::map<std::wstring, int> runs_;
};

TEST_F(DisableInaccessibleComponentsTest, TheFirstErrorDisablesTheComponentAndEndsItsChecks) {
  // The warning comes first to show that it neither disables the component nor supplies the
  // reason; the error after it does both. For 'sql' the ESX check is then never reached.
  Script(L"SQL", {{EI::kMessageWarning, L"just a warning"}, {EI::kMessageError, L"no SQL Server"}});
  Script(L"ESX", {{EI::kMessageError, L"no ESX"}});
  Script(L"WMI_SERVICE", {});
  Run();

  EXPECT_EQ(Reason(L"sql"), L"no SQL Server");
  // An unknown id does not end the list: 'exchange' passes over NOPE, is disabled by SQL, and so
  // never gets to WMI_SERVICE.
  EXPECT_EQ(Reason(L"exchange"), L"no SQL Server");
  EXPECT_EQ(Reason(L"core"), L"(enabled)");
  EXPECT_EQ(runs_[L"ESX"], 0);
  EXPECT_EQ(runs_[L"WMI_SERVICE"], 0);
  EXPECT_EQ(logic_->Created(L"SQL"), 1);  // made once, run for both components
  EXPECT_EQ(runs_[L"SQL"], 2);
  EXPECT_EQ(LogLines(), (std::vector<std::string>{
                            "component: 'sql', check: 'SQL'.",
                            "disabled issue: 'no SQL Server'.",
                            "component: 'exchange', check: 'NOPE'.",
                            "Invalid check name.",
                            "component: 'exchange', check: 'SQL'.",
                            "disabled issue: 'no SQL Server'.",
                        }));
}

TEST_F(DisableInaccessibleComponentsTest, WarningsAndUnknownChecksLeaveTheComponentEnabled) {
  Script(L"SQL", {{EI::kMessageWarning, L"just a warning"}});
  Script(L"ESX", {});
  Script(L"WMI_SERVICE", {});
  Run();
  EXPECT_EQ(Reason(L"sql"), L"(enabled)");
  EXPECT_EQ(Reason(L"exchange"), L"(enabled)");
  // With SQL giving only a warning, the list of 'exchange' runs to its end.
  EXPECT_EQ(runs_[L"WMI_SERVICE"], 1);
}

TEST_F(DisableInaccessibleComponentsTest, AnAlreadyDisabledComponentKeepsItsReasonAndIsNotInspected) {
  EI::CreateSelection(specification_)->Disable(specification_->Get(L"sql"), L"earlier reason");
  Script(L"SQL", {{EI::kMessageError, L"no SQL Server"}});
  Script(L"WMI_SERVICE", {});
  Run();
  EXPECT_EQ(Reason(L"sql"), L"earlier reason");
  // The one run is for 'exchange', which names the same check; 'sql' was already disabled and is
  // passed over.
  EXPECT_EQ(runs_[L"SQL"], 1);
}

TEST_F(DisableInaccessibleComponentsTest, AnInspectorErrorEndsTheOperation) {
  // The error comes from making the inspector, before any message exists, and leaves the operation
  // unchanged. The return type is written out because a body that only throws would otherwise be
  // deduced as void and not fit the maker type.
  logic_->SetInspector(L"SQL", []() -> std::unique_ptr<EI::Inspector> {
    throw Common::Error(COMMON_ERROR_LOCATION, 0x624E20, L"broken");
  });
  EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  try {
    OrvaInstaller::DisableInaccessibleComponentsOperation(logic_).Execute(handler);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x624E20u);
  }
}

}  // namespace
}  // namespace OperationsTest
