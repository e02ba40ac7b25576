/*
 * Asks the registration management for its unavailable ports and turns them into a single warning;
 * the constructor refuses an empty management, so Examine uses it unchecked.
 */
#include "installer/framework/inspectors/msp_ports_inspector.h"

#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

MspPortsInspector::MspPortsInspector(VeskManagementPtr management) : management_(std::move(management)) {
  if (!management_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void MspPortsInspector::Examine(EnterpriseInstaller::MessageConsumer& consumer) {
  const std::vector<std::string> ports = management_->GetUnavailablePorts();
  if (ports.empty()) return;
  std::wstring text = Common::GetLocalizedString(Common::Msg::OutgoingPortsUnavailable);
  // The break precedes each port, so ports 443 and 8080 give three lines with no trailing break.
  for (const std::string& port : ports) text += L"\n" + Common::Utf8ToWString(port);
  consumer.Consume({EnterpriseInstaller::kMessageWarning, text});
}

}  // namespace OrvaInstaller
