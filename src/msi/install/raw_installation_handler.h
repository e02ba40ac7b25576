#pragma once

// The external UI handler of one installation run: progress messages go to
// the progress handler, questions and custom-action messages to the messages
// callback, the cancel button's state to the cancel handler. Once the cancel
// event is set, the next action start, action data or progress message
// answers Cancel, which makes the installer roll back; the rollback's own
// progress (from its backward master reset on) is passed on, so that the
// display shows the rollback running back to 0.

#include <memory>

#include "core/threading/event.h"
#include "msi/install/cancel_handler.h"
#include "msi/install/external_ui.h"
#include "msi/install/messages_callback.h"
#include "msi/progress/progress_handler.h"

namespace EnterpriseInstaller::Msi {

class RawInstallationHandler : public qmsi::InstallHandler {
 public:
  // The event is not owned and may be null (the run then cannot be
  // cancelled); it must outlive the handler.
  RawInstallationHandler(std::shared_ptr<ProgressHandler> progress, std::shared_ptr<MessagesCallback> messages,
                         std::shared_ptr<CancelHandler> cancel, Common::Event* cancelEvent);

  qmsi::Result OnFatalExit(qmsi::MessageBoxStyle style, const wchar_t* text) override;
  qmsi::Result OnError(qmsi::MessageBoxStyle style, const wchar_t* text) override;
  qmsi::Result OnWarning(qmsi::MessageBoxStyle style, const wchar_t* text) override;
  qmsi::Result OnOutOfDiskSpace(qmsi::MessageBoxStyle style, const wchar_t* text) override;
  qmsi::Result OnFilesInUse(qmsi::MessageBoxStyle style, const wchar_t* text) override;
  qmsi::Result OnUser(qmsi::MessageBoxStyle style, const wchar_t* text) override;
  // Custom-action messages; a packet that cannot be decoded is traced and
  // acknowledged (Ok) without reaching the messages callback.
  qmsi::Result OnInfo(qmsi::MessageBoxStyle style, const wchar_t* text) override;
  qmsi::Result OnActionStart(qmsi::MessageBoxStyle style, const wchar_t* text) override;
  qmsi::Result OnInitialize(qmsi::MessageBoxStyle style) override;
  qmsi::Result OnTerminate(qmsi::MessageBoxStyle style) override;
  qmsi::Result OnShowDialog(qmsi::MessageBoxStyle style) override;
  qmsi::Result OnResolveSource(qmsi::MessageBoxStyle style, const wchar_t* text) override;
  qmsi::Result OnActionData(qmsi::MessageBoxStyle style, const wchar_t* text) override;
  qmsi::Result OnLanguage(int language, int codePage) override;
  qmsi::Result OnCaption(const wchar_t* text) override;
  qmsi::Result OnCancelButton(bool show) override;
  qmsi::Result OnProgressReset(int totalTicks, bool forward, bool field4) override;
  qmsi::Result OnProgressReport(int ticks) override;
  qmsi::Result OnActionInfo(int ticksPerActionData) override;
  qmsi::Result OnActionTick() override;

 private:
  bool Cancelled() const;

  std::shared_ptr<ProgressHandler> progress_;
  std::shared_ptr<MessagesCallback> messages_;
  std::shared_ptr<CancelHandler> cancel_;
  Common::Event* cancelEvent_;
  bool rollingBack_ = false;
};

}  // namespace EnterpriseInstaller::Msi
