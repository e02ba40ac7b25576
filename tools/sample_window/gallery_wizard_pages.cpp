/*
 * Shows one wizard page at a time in a bare window of the page area's size, without the wizard
 * frame around it. PageAreaWindow takes a function that makes the page and an optional step for
 * after it is shown, and other gallery sources build their own entries with it. Neither function
 * runs until Create, which makes the page, prepares and shows it, applies the step and only then
 * places the window's content. The entries here fill their pages with sample texts before handing
 * them over.
 */
#include "gallery_wizard_pages.h"

#include <functional>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "platform/window/message_loop.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/host_root.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/pages/completed_page.h"
#include "ui/wizard/pages/error_page.h"
#include "ui/wizard/pages/infinite_progress_page.h"
#include "ui/wizard/pages/issues_page.h"
#include "ui/wizard/pages/language_page.h"
#include "ui/wizard/pages/navigation_frame.h"

namespace SampleWindow {

using OrvaInstaller::WizardPage;

namespace {

// One page in a window of the page area's size.
class PageAreaGalleryWindow : public GalleryWindow {
 public:
  PageAreaGalleryWindow(std::function<WizardPage*(WTLWidgets::Object*)> make, std::function<void(WizardPage*)> shown)
      : make_(std::move(make)), shown_(std::move(shown)) {}
  Platform::HWND Create() override {
    const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
    root_.Show();
    WizardPage* page = make_(&root_);
    // In the wizard's order: the page hears it is about to show, then shows.
    page->PrepareToShow();
    page->Show();
    // An empty function is allowed, and calling one would throw, hence the test. The step comes
    // before Place, so the final layout can take in whatever it changes on the page.
    if (shown_) shown_(page);
    root_.Place(0, 0, WTLWidgets::ScaleX(dpi, 512), WTLWidgets::ScaleY(dpi, 512));
    return root_.GetHostWindow();
  }
  std::intptr_t Run() override { return Platform::RunModalLoop(root_.GetHostWindow()); }

 private:
  WTLWidgets::HostRoot root_{nullptr, OrvaInstaller::White};
  std::function<WizardPage*(WTLWidgets::Object*)> make_;
  std::function<void(WizardPage*)> shown_;
};

}  // namespace

std::unique_ptr<GalleryWindow> PageAreaWindow(std::function<WizardPage*(WTLWidgets::Object*)> make,
                                              std::function<void(WizardPage*)> shown) {
  return std::make_unique<PageAreaGalleryWindow>(std::move(make), std::move(shown));
}


namespace {

using namespace OrvaInstaller;

// For pages that need no step after being shown.
std::unique_ptr<GalleryWindow> Window(std::function<WizardPage*(WTLWidgets::Object*)> make) {
  return PageAreaWindow(std::move(make));
}

// The two flags make the samples differ: page-navigation has no issue panel and a visible Back
// button, page-navigation-issue the reverse.
WizardPage* NavigationPage(WTLWidgets::Object* parent, bool issuePanel, bool backVisible) {
  auto* page = new NavigationWizardPage(parent);
  page->Frame().CreateHeader(L"Installation settings");
  if (issuePanel) {
    page->Frame().CreateIssuePanel(IssuePanel::Kind::kWarning,
                                   L"The selected folder is on a drive with too little free space.");
  }
  page->Frame().AddButton(kBackCommand, L"Back", NavigationButtonStyle::kOrdinary);
  page->Frame().AddButton(kNextCommand, L"START INSTALLATION", NavigationButtonStyle::kDefault);
  page->Frame().AddButton(kGenerateMstCommand, L"GENERATE .MST", NavigationButtonStyle::kOrdinary);
  page->Frame().CreateButtonBar();
  // Back is added in either case and then hidden by its command when not wanted, so the buttons
  // are made the same way in both samples.
  page->Frame().SetButtonVisible(kBackCommand, backVisible);
  return page;
}

// The callback given to the page does nothing. With restart set, the page also gets a deferred
// registration address and is told that a reboot is required.
WizardPage* CompletedPageWith(WTLWidgets::Object* parent, bool restart) {
  auto* page = new PageCompleted(parent, [](const std::wstring&, const std::wstring&) {});
  page->SetConsoleNoteAllowed(true);
  page->SetConsoleAddress(L"https://cloud.example/console");
  if (restart) {
    page->SetDeferredRegistrationAddress("https://cloud.example");
    page->SetRebootRequired();
  }
  return page;
}

// Sets a message from the string catalog and no console address, unlike CompletedPageWith.
WizardPage* CompletedNotRegistered(WTLWidgets::Object* parent) {
  auto* page = new PageCompleted(parent, [](const std::wstring&, const std::wstring&) {});
  page->SetConsoleNoteAllowed(true);
  page->SetMessage(Common::GetLocalizedString(Common::Msg::CompletedManualRegistration));
  return page;
}

}  // namespace

// The outer lambda of an entry captures nothing and so fits the function pointer of
// GalleryWindowPage; the function passed on to Window makes the page later, when Create asks for
// it.
std::vector<GalleryWindowPage> WizardPageWindows() {
  return {
      {"page-navigation", [] { return Window([](auto* parent) { return NavigationPage(parent, false, true); }); }},
      {"page-navigation-issue",
       [] { return Window([](auto* parent) { return NavigationPage(parent, true, false); }); }},
      {"page-error",
       [] {
         return Window([](WTLWidgets::Object* parent) {
           auto* page = new PageError(parent);
           page->SetErrorText(L"The installation package could not be downloaded: the connection to the server "
                              L"was refused. Check the proxy settings and try again.");
           return page;
         });
       }},
      {"page-error-long-path",
       [] {
         // The long folder name has 67 characters and no space, so it cannot be broken between
         // words.
         return Window([](WTLWidgets::Object* parent) {
           auto* page = new PageError(parent);
           // A folder name wider than the text: cut where the line ends.
           page->SetErrorText(
               L"Failed to open file 'AgentForWindows.cab' in folder 'Z:\\home\\operator\\Downloads\\"
               L"OrvaInstallationFilesForTheWindowsAgentOfTheBackupServiceVersionOne\\x\\'.");
           return page;
         });
       }},
      {"page-waiting",
       [] { return Window([](WTLWidgets::Object* parent) { return new PageInfiniteProgress(parent, L"Preparing"); }); }},
      {"page-completed", [] { return Window([](auto* parent) { return CompletedPageWith(parent, false); }); }},
      {"page-completed-restart",
       [] { return Window([](auto* parent) { return CompletedPageWith(parent, true); }); }},
      {"page-completed-not-registered", [] { return Window(&CompletedNotRegistered); }},
      {"page-issues",
       [] {
         // A warning, an error and a warning, with bold and link markup among them, let the page
         // be seen with both kinds in mixed order.
         return Window([](WTLWidgets::Object* parent) {
           auto* page = new PagePreparingIssues(parent);
           page->SetIssues({{EnterpriseInstaller::kMessageWarning, L"Another setup program is running."},
                            {EnterpriseInstaller::kMessageError,
                             L"The machine has too little free space on drive C: for the agent. Free at least "
                             L"<b>2 GB</b> and run the setup program again."},
                            {EnterpriseInstaller::kMessageWarning,
                             L"See <url=\"https://example.test/help\">the help</url> for the supported systems."}});
           page->SetThirdButtonVisible(false);
           return page;
         });
       }},
      {"page-language",
       [] {
         // Each language is given by its code and by its name in that language.
         return Window([](WTLWidgets::Object* parent) {
           return new PageLanguage(parent, {{"en", L"English"}, {"ru", L"Русский"}});
         });
       }},
  };
}

}  // namespace SampleWindow
