// The installer logic over the sample installation files: its sets, their
// set-up, the switching between them and the inspector table.

#include "installer/framework/logic/installer_logic.h"

#include <gtest/gtest.h>

#include <map>

#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/inspection/exchange_inspectors.h"
#include "installer/domain/inspection/inspection_operation.h"
#include "installer/domain/inspection/settings_inspectors.h"
#include "installer/domain/inspection/system_component_inspectors.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/specification/localized_specification.h"
#include "installer/domain/system/machine.h"
#include "installer/framework/disk/disk_usage_management.h"
#include "installer/framework/inspectors/msp_ports_inspector.h"
#include "installer/framework/inspectors/vc_redist_2017_inspector.h"
#include "installer/framework/logic/mst_mode_scope.h"
#include "installer/framework/registration/anti_tamper_protection_management.h"
#include "installer/framework/settings/machine_type.h"
#include "installer/framework/settings/esx_server_settings.h"
#include "installer/framework/settings/product_settings.h"
#include "installer/framework/services_test_support.h"
#include "support/free_port.h"
#include "support/operation_error.h"
#include "support/sample_machine.h"
#include "vsphere/connection/vix_error_codes.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

class RecordingMessages : public EI::MessageConsumer {
 public:
  void Consume(const EI::Message& message) override { messages.push_back(message); }
  std::vector<EI::Message> messages;
};

// Each test gets its own sample machine and a new logic object. Nothing is initialised here: the
// test calls Initialize with the files, and then the set-up method of the side it needs, before it
// uses that side's services.
class InstallerLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    files_ = std::make_shared<EI::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder);
    logic_ = std::make_shared<InstallerLogic>();
  }

  // Asks the side that is current at the moment of the call, so the same helper gives the local
  // folder outside an MST scope and the MST folder inside one.
  std::wstring TargetDir() { return logic_->GetProductSettings()->GetTargetDir(); }

  // Declared first, so it exists before the files and the logic and is destroyed after them.
  TestSupport::SampleMachine machine_;
  std::shared_ptr<EI::InstallationFiles> files_;
  std::shared_ptr<InstallerLogic> logic_;
};

TEST_F(InstallerLogicTest, StartsEmptyInLocalMode) {
  EXPECT_FALSE(logic_->IsMstMode());
  // Before Initialize the getters answer with null instead of throwing.
  EXPECT_EQ(logic_->GetSpecification(), nullptr);
  EXPECT_EQ(logic_->GetVeskManagement(), nullptr);
  EXPECT_EQ(logic_->GetCaCertificates(), nullptr);
}

TEST_F(InstallerLogicTest, InitializeReadsSeparateSpecificationsAndSharesTheRepository) {
  logic_->Initialize(files_, nullptr);
  const auto local = logic_->GetSpecification();
  ASSERT_NE(local, nullptr);
  EXPECT_NE(local->Get(EI::kProductUnit), nullptr);
  const auto localRepository = logic_->GetPackageRepository();
  ASSERT_NE(localRepository, nullptr);
  EXPECT_EQ(logic_->GetInstallationFiles(), files_);
  // Initialize loads specifications and the repository; the component expert appears after the
  // set-up call.
  EXPECT_EQ(logic_->GetComponentExpert(), nullptr);  // not set up yet

  // From here to the end of the scope the same getters answer for the MST side. The specification
  // differs, so changes on one side stay there, while the repository and files are the same
  // objects.
  MstModeScope scope(logic_);
  EXPECT_NE(logic_->GetSpecification(), local);
  EXPECT_EQ(logic_->GetPackageRepository(), localRepository);
  EXPECT_EQ(logic_->GetInstallationFiles(), files_);
}

// The sample files, counting what is opened by name.
class CountingFiles : public EI::InstallationFiles {
 public:
  // Counts before forwarding, so an attempt that fails is counted too. Extract and CopyTo are
  // forwarded without a count.
  std::unique_ptr<si_file> Open(const std::wstring& name) override {
    ++opened[name];
    return inner_.Open(name);
  }
  std::wstring Extract(const std::wstring& name, rio_dir* target) override { return inner_.Extract(name, target); }
  void CopyTo(EI::ProgressCallback& progress, const std::wstring& name, rio_dir* target, std::int64_t total,
              std::int64_t& copied, Common::Event& cancel) override {
    inner_.CopyTo(progress, name, target, total, copied, cancel);
  }
  bool IsEmbedded(const std::wstring& name) override { return inner_.IsEmbedded(name); }
  int GetLocationType(const std::wstring& name) override { return inner_.GetLocationType(name); }
  std::wstring GetLocation(const std::wstring& name) override { return inner_.GetLocation(name); }

  std::map<std::wstring, int> opened;

 private:
  EI::DirectoryInstallationFiles inner_{TestSupport::kSampleSetupFolder};
};

TEST_F(InstallerLogicTest, BothSetsComeFromOneReadOfTheUnitsDocument) {
  auto files = std::make_shared<CountingFiles>();
  logic_->Initialize(files, nullptr);
  EXPECT_EQ(files->opened[EI::kUnitsFileName], 1);
  const auto local = logic_->GetSpecification();
  {
    MstModeScope scope(logic_);
    EXPECT_NE(logic_->GetSpecification(), local);
    // Two separate objects with equally many units: the document was read once and a specification
    // was made from it for each side.
    EXPECT_EQ(logic_->GetSpecification()->GetUnits(nullptr).size(), local->GetUnits(nullptr).size());
  }

  // A caller that read the document already hands it over with its specification.
  files->opened.clear();
  // Read through the plain files, not the counting ones, so this read stays out of the count that
  // must be zero below.
  const auto units = EI::ReadLocalizedUnits(files_, "");
  const auto given = units->NewSpecification();
  // A mark on the given specification. The MST side must not show it, since its specification is
  // made anew from the units document.
  given->Get(EI::kProductUnit)->SetProperty("settings.targetDir", L"D:\\Given");
  logic_->Initialize(files, given, units);
  // Indexing a map adds a missing name with 0, so a file that was not opened compares as zero.
  EXPECT_EQ(files->opened[EI::kUnitsFileName], 0);
  EXPECT_EQ(logic_->GetSpecification(), given);
  MstModeScope scope(logic_);
  EXPECT_NE(logic_->GetSpecification()->Get(EI::kProductUnit)->GetProperty("settings.targetDir"), L"D:\\Given");
}

TEST_F(InstallerLogicTest, GivenSpecificationServesOnlyTheLocalSet) {
  auto given = ServicesTest::MakeSpecification({{{"id", L"product"}}});
  logic_->Initialize(files_, given);
  EXPECT_EQ(logic_->GetSpecification(), given);
  MstModeScope scope(logic_);
  EXPECT_NE(logic_->GetSpecification(), given);
  // The given specification has a single unit and lacks this one, so the MST side must have been
  // filled from the files.
  EXPECT_NE(logic_->GetSpecification()->Get(L"msiPropertiesGenerators"), nullptr);
}

TEST_F(InstallerLogicTest, ExtraMstSetHasItsOwnRepositoryAndIsFollowedInMstMode) {
  logic_->Initialize(files_, nullptr);
  const auto localRepository = logic_->GetPackageRepository();
  logic_->InitializeExtraMst(files_);
  MstModeScope scope(logic_);
  // Chooses between the two MST sets while MST mode is on. The extra set has its own repository;
  // the generation set goes back to the one shared with the local side.
  logic_->UseExtraMstServices();
  EXPECT_NE(logic_->GetPackageRepository(), localRepository);
  logic_->UseMstGenerationServices();
  EXPECT_EQ(logic_->GetPackageRepository(), localRepository);
}

TEST_F(InstallerLogicTest, LocalSetUpKeepsAUserTargetFolderAndFillsAnEmptyOne) {
  logic_->Initialize(files_, nullptr);
  // The folder has to be set between Initialize, which makes the specification, and set-up, which
  // fills in the default when it finds none.
  logic_->GetSpecification()->Get(EI::kProductUnit)->SetProperty("settings.targetDir", L"D:\\Mine");
  logic_->SetUpLocalServices();
  EXPECT_EQ(TargetDir(), L"D:\\Mine");

  // An empty folder counts as not chosen, and a repeated set-up then fills in the default.
  logic_->GetSpecification()->Get(EI::kProductUnit)->SetProperty("settings.targetDir", L"");
  logic_->SetUpLocalServices();
  EXPECT_EQ(TargetDir(), L"C:\\Program Files\\VazaraDodiro");
}

TEST_F(InstallerLogicTest, SetUpFillsEverySetAndMstSetsSeeNoMachine) {
  logic_->Initialize(files_, nullptr);
  logic_->SetUpLocalServices();
  // Set after the set-up, yet TargetDir returns it at the end: the settings follow the unit's
  // current value and keep no copy from set-up.
  logic_->GetSpecification()->Get(EI::kProductUnit)->SetProperty("settings.targetDir", L"D:\\Mine");
  const auto localVesk = logic_->GetVeskManagement();
  ASSERT_NE(localVesk, nullptr);
  // The services have different types, so each is reduced to a flag before the loop. The order of
  // the list matches the order of the checks.
  for (const bool filled : {logic_->GetMachine() != nullptr, logic_->GetComponentExpert() != nullptr,
                            logic_->GetInstallationModeService() != nullptr, logic_->GetProductExpert() != nullptr,
                            logic_->GetESXServerSettings() != nullptr, logic_->GetHttpProxySettings() != nullptr,
                            logic_->GetDiskUsageManagement() != nullptr, logic_->GetAccountManagement() != nullptr,
                            logic_->GetAntiTamperProtectionManagement() != nullptr,
                            logic_->GetMachineType() != nullptr}) {
    EXPECT_TRUE(filled);
  }

  {
    MstModeScope scope(logic_);
    logic_->SetUpMstServices();
    // The local side holds D:\Mine at this moment, so the default shows that the MST side was
    // filled from its own specification.
    EXPECT_EQ(TargetDir(), L"C:\\Program Files\\VazaraDodiro");
    EXPECT_NE(logic_->GetVeskManagement(), nullptr);
    EXPECT_NE(logic_->GetVeskManagement(), localVesk);
    // An MST set is not tied to the computer it is made on: it reports the product as not
    // installed, no domain or cluster role, and enough disk space.
    EXPECT_FALSE(logic_->GetMachine()->IsProductInstalled(L"{6A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}"));
    const auto type = logic_->GetMachineType();
    EXPECT_FALSE(type->IsDomainController() || type->IsDomainMember() || type->IsReadOnlyDomainController() ||
                 type->IsHyperVClusterNode() || type->HasClusteredSqlServer());
    EXPECT_TRUE(logic_->GetDiskUsageManagement()->HasEnoughSpace());
  }
  EXPECT_EQ(TargetDir(), L"D:\\Mine");  // the local set is untouched
  EXPECT_EQ(logic_->GetVeskManagement(), localVesk);
}

// The ESX settings of every set log in through the vSphere library: a host
// where nothing listens gets its connection failure.
TEST_F(InstallerLogicTest, TheEsxSettingsCheckLogsInThroughTheVsphereLibrary) {
  logic_->Initialize(files_, nullptr);
  logic_->SetUpLocalServices();
  // The port is part of the host string, and the expected message repeats that string unchanged.
  const std::wstring host = L"127.0.0.1:" + std::to_wstring(NetTest::FreePort());
  auto check = logic_->GetESXServerSettings()->CreateCheckOperation(host, L"root", L"secret");
  const Common::Error error = TestSupport::ExecuteForError(*check);
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kConnectErrorCode) << error.GetFullTextUtf8();
  EXPECT_EQ(error.GetText(), L"Failed to connect to ESX(i) server '" + host + L"'.");
}

TEST_F(InstallerLogicTest, SetUpWithoutProductUnitReplacesNothing) {
  logic_->Initialize(files_, nullptr);
  logic_->SetUpLocalServices();
  const auto expert = logic_->GetComponentExpert();
  // The second Initialize swaps in a specification without the product unit but leaves the
  // services from the earlier set-up in place.
  logic_->Initialize(files_, ServicesTest::MakeSpecification({{{"id", L"agentCore"}}}));
  EXPECT_EQ(ServicesTest::CodeOf([&] { logic_->SetUpLocalServices(); }), 0x624E82u);
  // The error is raised before a service is replaced, so a failed set-up leaves the former
  // component expert usable.
  EXPECT_EQ(logic_->GetComponentExpert(), expert);
}

TEST_F(InstallerLogicTest, MstModeScopesNest) {
  logic_->Initialize(files_, nullptr);
  {
    MstModeScope outer(logic_);
    // The inner scope ends before the next check and restores the mode it found, which is MST. If
    // it always switched back to local, the outer scope would lose its mode here.
    EXPECT_TRUE(logic_->IsMstMode());
    { MstModeScope inner(logic_); }
    EXPECT_TRUE(logic_->IsMstMode());
  }
  EXPECT_FALSE(logic_->IsMstMode());
  // The plain switches work without a scope, but the caller has to switch back itself.
  logic_->SwitchToMstServices();
  logic_->SwitchToLocalServices();
  EXPECT_FALSE(logic_->IsMstMode());
  EXPECT_EQ(ServicesTest::CodeOf([] { MstModeScope scope(nullptr); }), 0x624E20u);
}

TEST_F(InstallerLogicTest, HasExternalComponentsFollowsTheUnitsProperty) {
  logic_->Initialize(files_, nullptr);
  EXPECT_FALSE(logic_->HasExternalComponents());
  // One marked unit is enough, and the property is looked up at each call, so no new set-up is
  // needed.
  logic_->GetSpecification()->Get(L"trayMonitor")->SetProperty("external", L"1");
  EXPECT_TRUE(logic_->HasExternalComponents());
  MstModeScope scope(logic_);
  // The mark was put on the local specification, so the answer changes with the side.
  EXPECT_FALSE(logic_->HasExternalComponents());
}

// A cast of a null pointer gives null, so an identifier that creates no inspector fails the check
// just as a wrong type does.
template <class T>
bool Is(const std::unique_ptr<EI::Inspector>& inspector) {
  return dynamic_cast<T*>(inspector.get()) != nullptr;
}

TEST_F(InstallerLogicTest, CreateInspectorAnswersTheTableExactly) {
  logic_->Initialize(files_, nullptr);
  const std::vector<std::pair<std::wstring, std::function<bool(const std::unique_ptr<EI::Inspector>&)>>> table = {
      {L"HYPERV", Is<EI::HyperVInspector>},
      {L"SQL", Is<EI::SqlInspector>},
      {L"EXCHANGE", Is<EI::ExchangeInspector>},
      {L"ACTIVE_DIRECTORY", Is<EI::ActiveDirectoryInspector>},
      {L"OFFICE_365", Is<EI::Office365Inspector>},
      {L"ESX", Is<EI::EsxInspector>},
      {L"INTERNET_CONNECTION", Is<EI::InternetConnectionInspector>},
      {L"WMI_SERVICE", Is<EI::WmiServiceInspector>},
      {L"YOR", Is<EI::YorInspector>},
      {L"ZEP", Is<EI::ZepInspector>},
      {L"VC_REDIST_2017", Is<VcRedist2017Inspector>},
      {L"TRAY_MONITOR", Is<EI::TrayMonitorInspector>},
      {L"LDAP", Is<EI::LdapInspector>},
  };
  for (const auto& [id, check] : table) EXPECT_TRUE(check(logic_->CreateInspector(id))) << id;
  // Identifiers must match exactly: lower case, an empty name, a trailing space or an extra letter
  // finds nothing. MSP_PORTS is not in the table either; the port inspector is added through
  // AddProductInspectors. Unknown names give null, not an error.
  for (const wchar_t* id : {L"hyperv", L"", L"SQL ", L"MSP_PORTS", L"HYPERVX"}) {
    EXPECT_EQ(logic_->CreateInspector(id), nullptr) << id;
  }
}

TEST_F(InstallerLogicTest, ProductInspectorsWarnAboutThePortsOfTheCurrentSide) {
  logic_->Initialize(files_, nullptr);
  logic_->SetUpLocalServices();
  // Two ports, but one message is expected, since the inspector lists them all in a single
  // warning.
  logic_->GetVeskManagement()->SetUnavailablePorts({"443", "8443"});
  auto operation = std::make_shared<EI::InspectionOperation>(false);
  logic_->AddProductInspectors(operation);
  RecordingMessages consumer;
  operation->RunInspectors(consumer);
  ASSERT_EQ(consumer.messages.size(), 1u);
  EXPECT_EQ(consumer.messages[0].code, EI::kMessageWarning);

  MstModeScope scope(logic_);
  // Needed before inspectors are added: it creates the MST side's own management object, which the
  // port inspector requires.
  logic_->SetUpMstServices();
  auto mstOperation = std::make_shared<EI::InspectionOperation>(false);
  logic_->AddProductInspectors(mstOperation);
  RecordingMessages mstConsumer;
  mstOperation->RunInspectors(mstConsumer);
  // The ports were set on the local management object. An inspector added in MST mode uses the
  // other one, which has no unavailable ports.
  EXPECT_TRUE(mstConsumer.messages.empty());
}

}  // namespace
}  // namespace OrvaInstaller
