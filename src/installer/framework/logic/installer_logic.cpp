/*
 * Adds the product's own inspectors and registration management to the two sides, local and MST,
 * that the base class keeps. Each switch moves currentVesk_ along with the base's current set, so
 * the management and the specification handed out belong to the same side. The base's set-up
 * methods call the Create overrides here as their last step; until then that side's management is
 * empty.
 */
#include "installer/framework/logic/installer_logic.h"

#include <functional>
#include <utility>

#include "installer/domain/inspection/exchange_inspectors.h"
#include "installer/domain/inspection/inspection_operation.h"
#include "installer/domain/inspection/settings_inspectors.h"
#include "installer/domain/inspection/system_component_inspectors.h"
#include "installer/framework/inspectors/msp_ports_inspector.h"
#include "installer/framework/inspectors/vc_redist_2017_inspector.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

using InspectorMaker = std::function<std::unique_ptr<EI::Inspector>(const EI::SpecificationPtr& specification)>;

// Adapts an inspector with a default constructor to the table's common signature by ignoring the
// specification.
template <class T>
InspectorMaker Stateless() {
  return [](const EI::SpecificationPtr&) { return std::make_unique<T>(); };
}

// For inspectors that keep or read the specification: they get the one current when
// CreateInspector is called.
template <class T>
InspectorMaker OverSpecification() {
  return [](const EI::SpecificationPtr& specification) { return std::make_unique<T>(specification); };
}

// The check names components list in "selection.disabled.checks".
const std::pair<const wchar_t*, InspectorMaker>* InspectorTable(std::size_t& count) {
  // Built once, on the first call, and kept for the life of the process; the returned pointer
  // therefore stays valid.
  static const std::pair<const wchar_t*, InspectorMaker> table[] = {
      {L"HYPERV", Stateless<EI::HyperVInspector>()},
      {L"SQL", Stateless<EI::SqlInspector>()},
      {L"EXCHANGE", Stateless<EI::ExchangeInspector>()},
      {L"ACTIVE_DIRECTORY", Stateless<EI::ActiveDirectoryInspector>()},
      {L"OFFICE_365", Stateless<EI::Office365Inspector>()},
      {L"ESX", Stateless<EI::EsxInspector>()},
      {L"INTERNET_CONNECTION", OverSpecification<EI::InternetConnectionInspector>()},
      {L"WMI_SERVICE", OverSpecification<EI::WmiServiceInspector>()},
      {L"YOR", Stateless<EI::YorInspector>()},
      {L"ZEP", Stateless<EI::ZepInspector>()},
      {L"VC_REDIST_2017", Stateless<VcRedist2017Inspector>()},
      {L"TRAY_MONITOR", Stateless<EI::TrayMonitorInspector>()},
      {L"LDAP", Stateless<EI::LdapInspector>()},
  };
  count = std::size(table);
  return table;
}

}  // namespace

InstallerLogic::InstallerLogic() = default;
InstallerLogic::~InstallerLogic() = default;

void InstallerLogic::SwitchToLocalServices() {
  // Holds the address of the member, not its value, so a management created after the switch is
  // seen without switching again.
  currentVesk_ = &localVesk_;
  InstallerLogicBase::SwitchToLocalServices();
}

void InstallerLogic::SwitchToMstServices() {
  currentVesk_ = &mstVesk_;
  InstallerLogicBase::SwitchToMstServices();
}

void InstallerLogic::AddProductInspectors(const std::shared_ptr<EI::InspectionOperation>& operation) {
  if (!operation) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  // The inspector's constructor raises on an empty management, so the current side must be set up
  // before this call.
  operation->AddInspector(std::make_shared<MspPortsInspector>(GetVeskManagement()));
}

// Matches the id exactly, case included: "SQL" gives an SqlInspector, "sql" gives null. The caller
// must expect null for an unknown id.
std::unique_ptr<EI::Inspector> InstallerLogic::CreateInspector(const std::wstring& id) {
  std::size_t count = 0;
  const auto* table = InspectorTable(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (id == table[i].first) return table[i].second(GetSpecification());
  }
  return nullptr;
}

void InstallerLogic::CreateMstVeskManagement() { mstVesk_ = MakeVeskManagement(MstGenerationSet().specification); }

void InstallerLogic::CreateLocalVeskManagement() { localVesk_ = MakeVeskManagement(LocalSet().specification); }

// The factory is consulted only here, during a set-up, so it must be set before that; setting one
// later leaves the managements already made as they are.
VeskManagementPtr InstallerLogic::MakeVeskManagement(EI::SpecificationPtr specification) const {
  if (veskFactory_) return veskFactory_(std::move(specification));
  return std::make_shared<VeskManagementImpl>(std::move(specification));
}

}  // namespace OrvaInstaller
