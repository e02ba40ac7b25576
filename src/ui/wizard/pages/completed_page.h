#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "ui/widgets/buttons/labelled_check_box.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text/object_cstatic_ex.h"
#include "ui/wizard/frame/wizard_pages.h"
#include "ui/wizard/ids/command_ids.h"

// The last page of a successful run: a title by the kind of run, a note for
// the web console or the restart, and CLOSE. The wizard sets it up while the
// run goes on and shows it through its completion operations.
//
// CLOSE (kCloseCommand, never consumed: the finished wizard then closes)
// restarts the machine when a restart is needed and its box
// (kRestartBoxCommand) is ticked, after writing the deferred registration's
// RunOnce line when one is set; otherwise it opens the web console when its
// box (kOpenConsoleCommand) is ticked and the address is known (the box
// starts ticked, also while its row is hidden). Only http(s) addresses open.
// UI thread only.
namespace OrvaInstaller {

// The completion kinds the wizard of this build does not set itself.
inline constexpr int kRegistrationOnlyCompletion = 7;

// Runs a message dialog (title, text) modally over the wizard.
using MessageDialogRunner = std::function<void(const std::wstring& title, const std::wstring& text)>;

class PageCompleted : public CompletedPage {
 public:
  PageCompleted(WTLWidgets::Object* parent, MessageDialogRunner showMessage);

  // Kinds 0 to 7 set their title; another kind is kept and the title stays.
  void SetCompletionKind(CompletionKind kind) override;
  void SetConsoleNoteAllowed(bool allowed) { consoleNoteAllowed_ = allowed; }
  // Empty is ignored; otherwise the address is shown as a link.
  void SetConsoleAddress(const std::wstring& address);
  void SetRebootRequired() override { rebootRequired_ = true; }
  void SetDeferredRegistrationAddress(const std::string& addressUtf8);
  // The agent was not registered: the warning icon, the matching title and
  // the message (outside text is shown as plain text).
  void SetMessage(const std::wstring& message) override;
  // The notice of a failed upgrade of the agent's tools, once, when the
  // service manager left its marker file.
  void ShowProgressErrors() override;

  void Show() override;
  bool OnCommand(std::uint32_t id, bool flag) override;

  WTLWidgets::LabelledCheckBox* GetConsoleBox() const { return consoleBox_; }
  WTLWidgets::LabelledCheckBox* GetRestartBox() const { return restartBox_; }

 private:
  void CentreRow(WTLWidgets::Object* row, WTLWidgets::Object* box);

  MessageDialogRunner showMessage_;
  WTLWidgets::Object* warningIcon_ = nullptr;
  WTLWidgets::Label* title_ = nullptr;
  WTLWidgets::Label* message_ = nullptr;
  WTLWidgets::Label* restartNote_ = nullptr;
  WTLWidgets::ObjectHorizontalPacker* consoleRow_ = nullptr;
  WTLWidgets::ObjectHorizontalPacker* restartRow_ = nullptr;
  WTLWidgets::LabelledCheckBox* consoleBox_ = nullptr;
  WTLWidgets::LabelledCheckBox* restartBox_ = nullptr;
  WTLWidgets::ObjectCStaticEx* consoleText_ = nullptr;
  std::wstring consoleAddress_;
  bool laidOut_ = false;
  bool rebootRequired_ = false;
  int kind_ = static_cast<int>(CompletionKind::kNewInstallation);
  bool consoleNoteAllowed_ = false;
  bool registrationDeferred_ = false;
  std::string deferredAddress_;
};

}  // namespace OrvaInstaller
