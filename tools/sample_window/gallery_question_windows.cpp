/*
 * Binds page names to functions that build the installer's own question dialogs with sample texts.
 * Building the list makes no dialog; that happens when a page's function is called. The window
 * object then holds its dialog by shared pointer, Create() sets an owner rectangle and makes the
 * window, and Run() enters a modal loop on the dialog's host window, so Create() has to come
 * first. The retry-connection window also drives its proxy panel into the wanted state before
 * Create() returns.
 */
#include "gallery_question_windows.h"

#include "core/i18n/catalog.h"
#include "platform/window/message_loop.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/messages/administrator_required_query.h"
#include "ui/wizard/messages/files_in_use.h"
#include "ui/wizard/messages/message_box_dialog.h"
#include "ui/wizard/retry/retry_connection_dialog.h"

namespace SampleWindow {

namespace {

using namespace OrvaInstaller;

// The states build on each other: kExpandedEmpty opens the panel, kExpandedFilled also fills its
// boxes, and kPortRefused fills them with a bad port and presses RETRY.
enum class RetryLook { kCollapsed, kExpandedEmpty, kExpandedFilled, kPortRefused };

class RetryConnectionWindow : public GalleryWindow {
 public:
  explicit RetryConnectionWindow(RetryLook look)
      : look_(look),
        dialog_(std::make_shared<RetryConnectionDialog>(
            nullptr, Common::GetLocalizedString(Common::Msg::InstallationFilesNotAvailable),
            L"Cannot connect to server 'https://files.example'. Please check your Internet connection and ensure "
            L"that the firewall is not blocking the specified address, and then try again.",
            Common::GetLocalizedString(Common::Msg::DialogCancel))) {}
  Platform::HWND Create() override {
    // Centred on an owner as tall as the dialog with its panel shown, so on a
    // display the panel opens at the top of the screen instead of above it.
    const std::int32_t width = dialog_->GetCurrentWidth();
    // The window is created collapsed, so the panel's height has to be added here: a collapsed
    // height of 200 and a panel of 150 make an owner 350 tall.
    const std::int32_t height = dialog_->GetCollapsedHeight() + dialog_->GetPanelHeight();
    dialog_->SetOwnerRect({0, 0, width, height});
    Platform::HWND window = dialog_->Create(nullptr);
    // A failed Create() is handed back as null before any of the dialog's controls are touched.
    if (!window || look_ == RetryLook::kCollapsed) return window;
    dialog_->GetUseProxyBox()->SetChecked(true);
    // The box was ticked from code, so its command is sent by hand, as a click would send it.
    dialog_->OnCommand(kUseProxyCommand, false);
    if (look_ != RetryLook::kExpandedEmpty) {
      dialog_->GetEdit(kProxyHostControl)->SetEditText(L"proxy.example");
      // 99999 lies above 65535, the highest TCP port, so it has the form of a number but cannot be
      // a port.
      dialog_->GetEdit(kProxyPortControl)->SetEditText(look_ == RetryLook::kPortRefused ? L"99999" : L"3128");
      dialog_->GetEdit(kProxyLoginControl)->SetEditText(L"backup");
      dialog_->GetEdit(kProxyPasswordControl)->SetEditText(L"secret");
    }
    // The panel opens after its boxes are filled, and before RETRY, whose message belongs inside
    // the open panel.
    dialog_->ToggleProxySettings();
    // RETRY refuses the port and shows why under the boxes.
    if (look_ == RetryLook::kPortRefused) dialog_->OnCommand(kRetryCommand, false);
    return window;
  }
  std::intptr_t Run() override { return Platform::RunModalLoop(dialog_->GetHostWindow()); }

 private:
  RetryLook look_;
  std::shared_ptr<RetryConnectionDialog> dialog_;
};

// An interaction dialog placed at the origin.
class QuestionWindow : public GalleryWindow {
 public:
  explicit QuestionWindow(std::shared_ptr<InteractionDialog> dialog) : dialog_(std::move(dialog)) {}
  Platform::HWND Create() override {
    const std::int32_t width = dialog_->GetDialogWidth();
    // The height is asked for at the dialog's own width, since wrapped text makes it depend on
    // that width. An owner of exactly the dialog's size leaves no margin to centre in, which puts
    // the dialog at the origin.
    dialog_->SetOwnerRect({0, 0, width, dialog_->GetLayoutHeight(width)});
    return dialog_->Create(nullptr);
  }
  std::intptr_t Run() override { return Platform::RunModalLoop(dialog_->GetHostWindow()); }

 private:
  std::shared_ptr<InteractionDialog> dialog_;
};

// Shortens the catalog lookups in the functions below.
const wchar_t* Catalog(Common::MessageKey key) { return Common::GetLocalizedString(key); }

std::unique_ptr<GalleryWindow> Collapsed() { return std::make_unique<RetryConnectionWindow>(RetryLook::kCollapsed); }
std::unique_ptr<GalleryWindow> Expanded() {
  return std::make_unique<RetryConnectionWindow>(RetryLook::kExpandedFilled);
}
// The panel open with its boxes empty: the hints show.
std::unique_ptr<GalleryWindow> Hints() { return std::make_unique<RetryConnectionWindow>(RetryLook::kExpandedEmpty); }
std::unique_ptr<GalleryWindow> PortRefused() {
  return std::make_unique<RetryConnectionWindow>(RetryLook::kPortRefused);
}

// The text names one process with its window title in brackets and one without, a line each, so
// both forms of entry can be seen.
std::unique_ptr<GalleryWindow> FilesInUse() {
  return std::make_unique<QuestionWindow>(MakeRetryContinueCancelDialog(
      Catalog(Common::Msg::MsiFilesInUse), MakeFilesInUseQuestionText(L"notepad.exe (backup.txt - Notepad)\nwinword.exe")));
}

std::unique_ptr<GalleryWindow> Explorer() {
  return std::make_unique<QuestionWindow>(
      MakeRestartRetryCancelDialog(Catalog(Common::Msg::MsiExplorerUsesFiles), MakeExplorerQuestionText()));
}

std::unique_ptr<GalleryWindow> Administrator() {
  return std::make_unique<QuestionWindow>(MakeAdministratorRequiredDialog());
}

std::unique_ptr<GalleryWindow> NoInternet() {
  // The first literal is wrapped in std::wstring because two wide character pointers cannot be
  // joined with +. The cause takes the first line and the catalog's sentence the next.
  return std::make_unique<QuestionWindow>(MakeTwoButtonRetryDialog(
      Catalog(Common::Msg::InstallationFilesNotAvailable),
      std::wstring(L"Couldn't resolve host name\n") + Catalog(Common::Msg::RetrySomeComponentsUnavailable)));
}

std::unique_ptr<GalleryWindow> Wmi() {
  return std::make_unique<QuestionWindow>(
      MakeThreeButtonRetryDialog(Catalog(Common::Msg::RetryWmiIssue), L"The WMI service does not answer."));
}

// An MSI run's warning as a message box of the type: its buttons and icon.
std::unique_ptr<GalleryWindow> Box(const wchar_t* text, std::uint32_t type) {
  return std::make_unique<QuestionWindow>(MakeMessageBoxDialog(text, type).factory());
}
std::unique_ptr<GalleryWindow> ErrorBox() {  // MB_RETRYCANCEL | MB_ICONERROR
  // The type 0x15 is 0x05 for the buttons plus 0x10 for the icon.
  return Box(L"Error 1311. Source file not found: C:\\Installer\\AgentCore.cab. Verify that the file exists and "
             L"that you can access it.",
             0x15);
}
std::unique_ptr<GalleryWindow> QuestionBox() {  // MB_YESNO | MB_ICONQUESTION
  return Box(L"Do you want to keep the settings of the installed agent?", 0x24);
}
std::unique_ptr<GalleryWindow> WarningBox() {  // MB_OK | MB_ICONWARNING
  // MB_OK is 0, so the type holds the icon's bits alone.
  return Box(L"The disk is almost full. The installation may not complete.", 0x30);
}
std::unique_ptr<GalleryWindow> InformationBox() {  // MB_OK | MB_ICONINFORMATION
  return Box(L"The agent service restarts when the installation ends.", 0x40);
}

}  // namespace

// The functions are stored as plain pointers, so each one has to take no arguments; variants such
// as Hints and PortRefused are therefore functions of their own.
std::vector<GalleryWindowPage> QuestionWindowPages() {
  std::vector<GalleryWindowPage> pages;
  pages.push_back({"dialog-retry-connection", &Collapsed});
  pages.push_back({"dialog-retry-connection-proxy", &Expanded});
  pages.push_back({"dialog-retry-connection-hints", &Hints});
  pages.push_back({"dialog-retry-connection-port", &PortRefused});
  pages.push_back({"dialog-files-in-use", &FilesInUse});
  pages.push_back({"dialog-explorer", &Explorer});
  pages.push_back({"dialog-administrator-required", &Administrator});
  pages.push_back({"dialog-no-internet", &NoInternet});
  pages.push_back({"dialog-wmi", &Wmi});
  pages.push_back({"dialog-message-box-error", &ErrorBox});
  pages.push_back({"dialog-message-box-question", &QuestionBox});
  pages.push_back({"dialog-message-box-warning", &WarningBox});
  pages.push_back({"dialog-message-box-information", &InformationBox});
  return pages;
}

}  // namespace SampleWindow
