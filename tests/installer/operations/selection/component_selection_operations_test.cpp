/*
 * Checks which components end up selected after the selection operations have run. Most tests use
 * a small in-memory specification whose components start deselected, so whatever is selected
 * afterwards is the work of the operation; the last one uses the real InstallerLogic over the
 * sample files. Operations and checks share one specification, and the selection lives in its
 * selection.state properties. A second operation therefore continues from the result of the first.
 */
#include "installer/operations/selection/component_selection_operations.h"

#include <gtest/gtest.h>

#include "core/strings/text_conversion.h"
#include "installer/domain/files/installation_files_by_location.h"
#include "installer/domain/selection/selection.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/operations_test_support.h"
#include "support/machine_fixture.h"
#include "support/sample_set.h"

namespace {

using namespace OperationsTest;
namespace EI = EnterpriseInstaller;

// State "0" means deselected, the common starting point for the in-memory tests.
Properties Component(const wchar_t* id) { return {{"id", id}, {"selection.state", L"0"}}; }

class ComponentSelectionTest : public LogCaptureTest {
 protected:
  // Five components, the group "agents" of two of them, and a unit named
  // like the group.
  std::shared_ptr<EI::MemorySpecification> MakeComponents(const std::wstring& add, const std::wstring& remove,
                                                          const std::wstring& continued = L"0") {
    // The order of the units matters, because Selected returns ids in this order and the tests
    // compare whole vectors. The group lists agentForWindows before trayMonitor, yet the expected
    // result is trayMonitor, agentForWindows.
    return MakeSpecification({Component(L"agentForSql"), Component(L"commandLine"), Component(L"trayMonitor"),
                              Component(L"agentForWindows"), Component(L"agents"), Component(L"catalogService"),
                              {{"id", L"agentsGroup"},
                               {"componentGroup.name", L"agents"},
                               {"componentGroup.members", L"agentForWindows;trayMonitor"}},
                              {{"id", L"intermediateSettings"},
                               {"continue", continued},
                               {"components.add", add},
                               {"components.remove", remove}}});
  }

  // Reads the outcome through a newly created selection, so it depends on what was stored in the
  // specification and not on an object the operation held.
  std::vector<std::wstring> Selected(const EI::SpecificationPtr& specification) {
    const EI::SelectionPtr selection = EI::CreateSelection(specification);
    std::vector<std::wstring> ids;
    for (const auto& unit : specification->GetUnits(nullptr)) {
      // Units such as agentsGroup and intermediateSettings have no selection.state and are
      // filtered out before the selection is asked about them.
      if (unit->HasProperty("selection.state") && selection->IsSelected(unit)) ids.push_back(unit->GetProperty("id"));
    }
    return ids;
  }
};

TEST_F(ComponentSelectionTest, CommandLineSelection) {
  struct Case {
    const char* name;
    std::wstring add, remove, continued;
    std::vector<std::wstring> selected;
  };
  // The add and remove lists are split at commas, while group members are split at semicolons.
  // With "commandLine,trayMonitor" added and "trayMonitor" removed, only commandLine remains; the
  // opposite order would leave both selected. In the first row the name "agents" matches a group
  // and a component id, and the group wins, so the unit "agents" stays deselected.
  const Case cases[] = {
      {"group members, not the unit named like it", L"agents", L"", L"0", {L"trayMonitor", L"agentForWindows"}},
      {"removal runs second", L"commandLine,trayMonitor", L"trayMonitor", L"0", {L"commandLine"}},
      {"unknown ids are skipped", L"nothing,commandLine", L"", L"0", {L"commandLine"}},
      {"a continued run ignores the lists", L"agents", L"", L"1", {}},
  };
  for (const Case& c : cases) {
    auto specification = MakeComponents(c.add, c.remove, c.continued);
    OrvaInstaller::SelectComponentsOperation operation(std::make_shared<FakeInstallerLogic>(specification));
    ExecuteOperation(operation);
    EXPECT_EQ(c.selected, Selected(specification)) << c.name;
  }
}

TEST_F(ComponentSelectionTest, SelectByIdsUsesTheFirstGroupOfAName) {
  auto specification = MakeComponents(L"", L"");
  // This second group named "agents" comes after agentsGroup. Its member agentForSql must stay
  // deselected, which shows that groups of the same name are neither merged nor overridden by the
  // later one.
  specification->Add(MakeUnit({{"id", L"otherGroup"}, {"componentGroup.name", L"agents"}, {"componentGroup.members", L"agentForSql"}}));
  specification->Get(L"intermediateSettings")->SetProperty("components.add", L"agents");
  OrvaInstaller::SelectComponentsOperation operation(std::make_shared<FakeInstallerLogic>(specification));
  ExecuteOperation(operation);
  EXPECT_EQ((std::vector<std::wstring>{L"trayMonitor", L"agentForWindows"}), Selected(specification));
}

TEST_F(ComponentSelectionTest, InstalledComponentsAreSelectedAndUnsupportedOnesDeselected) {
  auto specification = MakeComponents(L"", L"");
  auto expert = std::make_shared<FakeComponentExpert>();
  // Both components get the same installed state, so both are selected at first; the later removal
  // of catalogService does not come from a difference set here.
  expert->Set(L"trayMonitor", kKeptInstalled);
  expert->Set(L"catalogService", kKeptInstalled);
  auto logic = std::make_shared<FakeInstallerLogic>(specification);
  logic->SetComponentExpert(expert);

  OrvaInstaller::SelectInstalledComponentsOperation select(logic);
  ExecuteOperation(select);
  EXPECT_EQ((std::vector<std::wstring>{L"trayMonitor", L"catalogService"}), Selected(specification));
  // Uses the same logic as the first operation and so works on the selection that one left behind.
  OrvaInstaller::DeselectUnsupportedComponentsOperation deselect(logic);
  ExecuteOperation(deselect);
  EXPECT_EQ(std::vector<std::wstring>{L"trayMonitor"}, Selected(specification));
  // The full list in order also shows that components which are not installed, and those already
  // deselected, produce no line.
  EXPECT_EQ((std::vector<std::string>{"'trayMonitor' selected.", "'catalogService' selected.",
                                      "'catalogService' deselected."}),
            LogLines());
}

// Over the sample installation files on a machine where nothing of them is
// installed: the fixed components that the files hold are selected.
TEST_F(ComponentSelectionTest, DefaultsOfAFirstInstallation) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  TestMachine machine;
  auto logic = std::make_shared<OrvaInstaller::InstallerLogic>();
  logic->Initialize(EI::CreateInstallationFilesByLocation(Common::Utf8ToWString(TestSupport::SamplesFile("")), "",
                                                          nullptr),
                    nullptr);
  logic->SetUpLocalServices();
  const EI::SpecificationPtr specification = logic->GetSpecification();
  const EI::SelectionPtr selection = EI::CreateSelection(specification);
  // Cleared first so that the checks below mean something: commandLine and trayMonitor have to be
  // selected again by the operation, while agentForWindows has to stay off.
  for (const wchar_t* id : {L"commandLine", L"trayMonitor", L"agentForWindows"}) selection->Deselect(specification->Get(id));

  OrvaInstaller::SelectComponentsOperation operation(logic);
  ExecuteOperation(operation);
  for (const wchar_t* id : {L"agentForSql", L"commandLine", L"trayMonitor"}) {
    EXPECT_TRUE(selection->IsSelected(specification->Get(id))) << Common::WideToUtf8String(id);
  }
  EXPECT_FALSE(selection->IsSelected(specification->Get(L"agentForWindows")));
}

}  // namespace
