#include "ui/wizard/retry/retry_connection_dialog.h"

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "logging/record/log.h"
#include "net/proxy/http_proxy.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

RetryConnectionDialog::RetryConnectionDialog(WTLWidgets::Object* parent, const std::wstring& title,
                                             const std::wstring& message, const std::wstring& secondCaption)
    : ConnectionProblemDialog(parent, title, message) {
  debugName_ = L"::RetryConnectionDialog";
  const std::int32_t share = (GetTextWidth() - GetDesignSizes().DialogButtonGap) / 2;
  retry_ = AddBarButton(Common::GetLocalizedString(Common::Msg::DialogRetry), kRetryCommand, share);
  GetButtonBar()->AddSpacer(GetDesignSizes().DialogButtonGap, 0, 0);
  second_ = AddBarButton(secondCaption, kCancelCommand, share);
}

void RetryConnectionDialog::FillProxyPanel() {
  Network::HttpProxy proxy;
  const bool inUse = proxy.Resolve() && !proxy.host.empty();
  Proxy().GetUseProxyBox()->SetChecked(inUse);
  Proxy().SetEditsEnabled(inUse);
  if (!inUse) return;
  try {
    Proxy().Fill(proxy);
  } catch (const Common::Error& error) {
    // Settings that are not UTF-8 are shown as far as they could be read.
    Logging::LogError(nullptr, error);
  }
}

void RetryConnectionDialog::SaveOrDeleteProxy() {
  try {
    if (!Proxy().GetUseProxyBox()->IsChecked()) {
      if (!Network::DeleteProductProxySettings()) Logging::LogMessage(nullptr, "The proxy settings were not deleted.");
      return;
    }
    if (!Proxy().ReadEdits().SaveProductSettings()) Logging::LogMessage(nullptr, "The proxy settings were not saved.");
  } catch (const Common::Error& error) {
    // The texts are the user's own; the error names no value of them.
    Logging::LogError(nullptr, error);
  }
}

bool RetryConnectionDialog::OnCommand(std::uint32_t id, bool) {
  if (HandleFrameCommand(id)) return true;
  switch (id) {
    case kCancelCommand:
      EndDialog(kCancelCommand);
      break;
    case kRetryCommand:
      if (RefusesTypedPort()) break;
      SaveOrDeleteProxy();
      EndDialog(kRetryCommand);
      break;
    case kUseProxyCommand:
      Proxy().SetEditsEnabled(Proxy().GetUseProxyBox()->IsChecked());
      break;
    default:
      break;
  }
  return true;
}

}  // namespace OrvaInstaller
