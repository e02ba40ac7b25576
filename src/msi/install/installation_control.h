#pragma once

// Runs one MSI installation inside the process: installs the run's external
// UI handler, enables the verbose log, runs the installation and, when the
// control goes away, puts back the handler that was there before.

#include <cstdint>
#include <memory>
#include <string>

#include "core/threading/event.h"
#include "msi/install/cancel_handler.h"
#include "msi/install/external_ui.h"
#include "msi/install/messages_callback.h"
#include "core/installer/progress_callback.h"

namespace EnterpriseInstaller::Msi {

class InstallationControl {
 public:
  InstallationControl() = default;
  InstallationControl(const InstallationControl&) = delete;
  InstallationControl& operator=(const InstallationControl&) = delete;
  virtual ~InstallationControl() = default;

  // Makes this run's handler the process's external UI handler over a total
  // progress reporting to `progress` (which must outlive the control) and
  // switches the installer's own UI off. The cancel event is not owned.
  virtual void Prepare(ProgressCallback& progress, std::shared_ptr<MessagesCallback> messages,
                       std::shared_ptr<CancelHandler> cancel, Common::Event* cancelEvent) = 0;
  // The installer's verbose log of the run (overwritten); the installer's code.
  virtual std::uint32_t EnableLog(const std::wstring& path) = 0;
  // The installer's result code: 0, 1602 when cancelled, 3010, 1603, ...
  virtual std::uint32_t Install(const std::wstring& packagePath, const std::wstring& commandLine) = 0;
};

// One control serves one installation, after Prepare.
class InstallationControlImpl : public InstallationControl {
 public:
  InstallationControlImpl() = default;
  // Puts back the handler that was current at Prepare, or removes the
  // callback when there was none or when that handler belonged to a control
  // that is gone since.
  ~InstallationControlImpl() override;

  // A second Prepare replaces this control's handler but keeps the one to
  // put back.
  void Prepare(ProgressCallback& progress, std::shared_ptr<MessagesCallback> messages,
               std::shared_ptr<CancelHandler> cancel, Common::Event* cancelEvent) override;
  std::uint32_t EnableLog(const std::wstring& path) override;
  std::uint32_t Install(const std::wstring& packagePath, const std::wstring& commandLine) override;

 private:
  std::shared_ptr<qmsi::InstallHandler> handler_;
  qmsi::InstallHandler* previousHandler_ = nullptr;
  // Set when the previous handler is another control's: it is put back only
  // while it still exists.
  std::weak_ptr<qmsi::InstallHandler> previousOwned_;
  bool previousIsOwned_ = false;
};

}  // namespace EnterpriseInstaller::Msi
