/*
 * Tests whether this machine can host particular components and reports a translated message when
 * it cannot. The inspectors keep no state: each Examine queries Windows, the registry or a
 * discovery function anew and passes the result to the consumer, mostly through one shared error
 * helper. None depends on another having run.
 */
#include "installer/domain/inspection/system_component_inspectors.h"

#include <string>

#include "core/i18n/catalog.h"
#include "core/registry/registry_functions.h"
#include "core/strings/to_lower.h"
#include "core/system/windows_version.h"
#include "core/system/windows_version_predicates.h"
#include "discovery/ad/domain_controller.h"
#include "discovery/hyperv/hyperv_detection.h"
#include "discovery/mssql/detect_instances.h"

namespace EnterpriseInstaller {
namespace {

using WindowsDiscovering::IsVersionOrGreater;

void ReportError(MessageConsumer& consumer, Common::MessageKey key) {
  consumer.Consume(Message{kMessageError, Common::GetLocalizedString(key)});
}

// With these numbers 6.1 without a service pack fails, while 6.1 SP1 and 6.2 pass.
bool IsWindows7Sp1OrGreater() { return IsVersionOrGreater({6, 1, 1, -1}); }

}  // namespace

// A value that cannot be read counts as not Server Core, so a registry failure alone does not
// block a component.
bool IsServerCore() {
  std::wstring type;
  if (Common::RegistryReadValue(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                L"InstallationType", type)
          .IsSet())
    return false;
  // Lowering the value first is what makes the match ignore letter case; the literal must
  // therefore stay in lower case.
  return ToLower(type) == L"server core";
}

void ZepInspector::Examine(MessageConsumer& consumer) {
  if (!IsWindows7Sp1OrGreater()) ReportError(consumer, Common::Msg::VigilorUnsupportedSystem);
}

void YorInspector::Examine(MessageConsumer& consumer) {
  if (!IsWindows7Sp1OrGreater()) ReportError(consumer, Common::Msg::HalvernGuardUnsupportedSystem);
}

void EsxInspector::Examine(MessageConsumer& consumer) {
  if (!IsVersionOrGreater({6, 0, -1, -1})) ReportError(consumer, Common::Msg::AgentForVmwareUnsupportedSystem);
}

// The version is tested first, so the registry is read only on 6.1 or later. Both causes give the
// same message.
void TrayMonitorInspector::Examine(MessageConsumer& consumer) {
  if (!IsVersionOrGreater({6, 1, -1, -1}) || IsServerCore())
    ReportError(consumer, Common::Msg::TrayMonitorUnsupportedSystem);
}

void ActiveDirectoryInspector::Examine(MessageConsumer& consumer) {
  if (!DedIzeriz::AD::IsDomainController()) ReportError(consumer, Common::Msg::AgentForAdRequiresDomainController);
}

// Does not look at the machine; as a warning it informs without stopping the installation.
void LdapInspector::Examine(MessageConsumer& consumer) {
  consumer.Consume(Message{kMessageWarning, Common::GetLocalizedString(Common::Msg::LdapAdministratorAccountRequired)});
}

// Hyper-V is looked for only when the Windows version supports it, and either failure gives the
// same message.
void HyperVInspector::Examine(MessageConsumer& consumer) {
  if (!IsHyperVSupportedWindowsVersion() || !IsHyperVPresent())
    ReportError(consumer, Common::Msg::AgentForHyperVRequiresHyperV);
}

// The two tests are independent, so Windows XP or Vista without SQL Server yields two errors in
// one call.
void SqlInspector::Examine(MessageConsumer& consumer) {
  if (MSSQLServerDetection::DetectInstances() == MSSQLServerDetection::NotFound)
    ReportError(consumer, Common::Msg::AgentForSqlRequiresSqlServer);
  if (Windows::IsWindowsXP() || Windows::IsWindowsVista()) ReportError(consumer, Common::Msg::AgentForSqlRequiresWindows7);
}

}  // namespace EnterpriseInstaller
