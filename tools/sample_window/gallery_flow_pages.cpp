// The pages of the installation's flow, each alone in a window of the page
// area's size, in the states a user meets them.

#include <chrono>
#include <functional>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "gallery_wizard_pages.h"
#include "platform/window/message_loop.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/host_root.h"
#include "ui/wizard/pages/error_page.h"
#include "ui/wizard/pages/help_page.h"
#include "ui/wizard/pages/install_page.h"
#include "ui/wizard/pages/progress_page.h"

namespace SampleWindow {

namespace {

using namespace OrvaInstaller;

// The stage is set before the position, so the position counts for the stage that is on show. The
// callers pass 42 for a bar on its way and 100 for a full one.
WizardPage* ProgressAt(WTLWidgets::Object* parent, std::uint32_t position) {
  auto* page = new PageProgress(parent);
  page->SetStage(3, L"Installing Veltrane Agent for SQL", 0);
  page->SetProgress(position, L"");
  return page;
}

// The wait for the agent's answer on enhanced security after the last
// package; the creep of its bar stays at its start.
WizardPage* WaitingProgress(WTLWidgets::Object* parent) {
  // The hour is what holds the bar still: with a short interval the picture would depend on the
  // moment it is taken.
  auto* page = new PageProgress(parent, std::chrono::hours(1));
  // The simulated-progress value takes the place of the 0 that ProgressAt passes, and no
  // SetProgress follows, since this wait has no position to report.
  page->SetStage(0, Common::GetLocalizedString(Common::Msg::SecurityConnecting),
                 EnterpriseInstaller::ProgressCallback::kSimulatedProgress);
  return page;
}

WizardPage* InstallPage(WTLWidgets::Object* parent, InstallPageMode mode) {
  static const wchar_t* const captions[] = {L"Install", L"Update", L"Repair"};
  static const std::uint32_t icons[] = {1929, 1993, 1994};
  // The mode's number picks both caption and icon, so the arrays must keep the order of the
  // enumerators: kUpgrade is 1 and gives "Update" with 1993. A further mode needs an entry in each
  // array, or the index runs past their ends.
  const auto index = static_cast<std::size_t>(mode);
  const std::wstring text = mode == InstallPageMode::kNew
                                ? L"Install the agent on the machine running Microsoft SQL Server that you want to "
                                  L"protect"
                                : L"";
  // The callback answers true at once, so the page can stand here without a wizard behind it.
  return new PageInstall(parent, {captions[index], text, icons[index], mode}, [] { return true; });
}

// The error page of an installation the user cancelled.
WizardPage* CancelledPage(WTLWidgets::Object* parent) {
  auto* page = new PageError(parent);
  // The text comes from the message catalogue, so the picture follows the language in use.
  page->SetErrorText(Common::GetLocalizedString(Common::Msg::WizardInstallationCancelled));
  return page;
}

WizardPage* HelpPage(WTLWidgets::Object* parent) {
  auto* page = new PageHelp(parent);
  // Two options share one heading and the third has another, so the page shows two sections.
  // "quiet" takes no value while the others do, and the second list adds an error message about
  // the options.
  page->FillHelpText({{{"quiet", L"Installs without the wizard.", L"", "1", L"---Setup program parameters---"},
                       {"log-dir", L"The folder of the logs.", L"<path>", "1", L"---Setup program parameters---"},
                       {"reg-token", L"The registration token.", L"<token>", "2", L"---Registration---"}},
                      {L"The option --port needs a number between 1 and 65535."}});
  return page;
}

}  // namespace

std::vector<GalleryWindowPage> FlowPageWindows() {
  // Each entry pairs a name with a function, so a page is built only when its entry is called.
  // PageAreaWindow passes just the parent to its argument; the inner lambdas supply the position
  // or mode, and functions that need only the parent are passed directly.
  return {
      {"page-progress", [] { return PageAreaWindow([](auto* parent) { return ProgressAt(parent, 42); }); }},
      {"page-progress-done", [] { return PageAreaWindow([](auto* parent) { return ProgressAt(parent, 100); }); }},
      {"page-progress-waiting", [] { return PageAreaWindow(&WaitingProgress); }},
      {"page-install", [] { return PageAreaWindow([](auto* parent) { return InstallPage(parent, InstallPageMode::kNew); }); }},
      {"page-update",
       [] { return PageAreaWindow([](auto* parent) { return InstallPage(parent, InstallPageMode::kUpgrade); }); }},
      {"page-repair",
       [] { return PageAreaWindow([](auto* parent) { return InstallPage(parent, InstallPageMode::kInstalled); }); }},
      {"page-help", [] { return PageAreaWindow(&HelpPage); }},
      {"page-cancelled", [] { return PageAreaWindow(&CancelledPage); }},
  };
}

}  // namespace SampleWindow
