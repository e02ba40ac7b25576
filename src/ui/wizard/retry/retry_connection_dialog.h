#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/retry/connection_problem_dialog.h"

// The modal dialog of a failed connection: a title band, what failed (plain
// text from the caller, escaped here), a link that shows or hides the proxy
// panel, and RETRY (kRetryCommand) beside a second button (kCancelCommand)
// whose caption the caller chooses. 0 when closed without a button.
//
// The panel holds "Use an HTTP proxy server" and the host, port, login and
// password of the proxy, filled from the effective proxy when one is in use
// (edits enabled exactly then). The dialog opens collapsed at height C;
// showing the panel grows it by E and moves it up by E/2, hiding it reverses
// that exactly, so it returns to its first height and position.
//
// RETRY with the box ticked saves the edits as the installer's own proxy
// (Network::HttpProxy::SaveProductSettings: a key readable by the system and
// administrators only; the password is never logged, never trimmed); with
// the box cleared it deletes the installer's own proxy (no key is fine). A
// failure to save or delete does not stop RETRY; a port that is not a number
// from 1 to 65535 does: the dialog stays with the message under the boxes. Neither button is a default object: Enter in an
// edit presses nothing. UI thread only.
namespace OrvaInstaller {

class RetryConnectionDialog : public ConnectionProblemDialog {
 public:
  RetryConnectionDialog(WTLWidgets::Object* parent, const std::wstring& title, const std::wstring& message,
                        const std::wstring& secondCaption);

  bool OnCommand(std::uint32_t id, bool flag) override;

  // For tests and pictures.
  WTLWidgets::Object* GetRetryButton() const { return retry_; }
  WTLWidgets::Object* GetSecondButton() const { return second_; }

 protected:
  void FillProxyPanel() override;
  std::vector<WTLWidgets::Object*> GetBarButtons() const override { return {retry_, second_}; }

 private:
  void SaveOrDeleteProxy();

  WTLWidgets::Object* retry_ = nullptr;
  WTLWidgets::Object* second_ = nullptr;
};

}  // namespace OrvaInstaller
