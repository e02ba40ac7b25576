/*
 * Runs the product's wizard: it makes the pages, picks the first one after the preparation and
 * turns commands into page changes. logic_ works with either local or MST services, and the
 * methods switch it before they read a registration, check issues or show settings. A command goes
 * through OnCommand, then the registration road, then the base class. The end of an installation
 * likewise passes the registration road and security_ before the base shows the completed page. A
 * language change makes the installation pages anew and starts again.
 */
#include "ui/wizard/product/orva_wizard.h"

#include <initializer_list>

#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "core/message_keys.h"
#include "installer/domain/experts/component_expert.h"
#include "installer/domain/experts/component_filter.h"
#include "installer/domain/experts/product_expert.h"
#include "installer/domain/keys/component_ids.h"
#include "installer/domain/temporary/temporary_certificate_storage.h"
#include "logging/record/log.h"
#include "ui/wizard/device_flow/device_flow_page.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/messages/administrator_required_query.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kNewInstallationIcon = 1929;
constexpr std::uint32_t kUpdateIcon = 1993;
constexpr std::uint32_t kRepairIcon = 1994;

// Runs before the base class and the members are built from the inputs, so a missing one throws an
// internal error and not a failure halfway through construction. The inputs not tested here are
// passed on as they are.
OrvaWizardInputs CheckedOrvaInputs(OrvaWizardInputs inputs) {
  if (!inputs.environment || !inputs.logic || !inputs.registrations || !inputs.options || !inputs.executor ||
      !inputs.commandLine || !inputs.help || !inputs.installPageText) {
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }
  return inputs;
}

}  // namespace

// The extra int only tells the two constructors apart.
OrvaWizard::OrvaWizard(OrvaWizardInputs inputs) : OrvaWizard(CheckedOrvaInputs(std::move(inputs)), 0) {}

// The base class is initialised first and takes its inputs without moving them, so the members may
// move them afterwards. security_ is built from logic_, registrations_, options_ and caBundle_, so
// these must stay declared before it in the class.
OrvaWizard::OrvaWizard(OrvaWizardInputs inputs, int)
    : InstallationWizardBase({inputs.environment, inputs.logic, inputs.executor, inputs.commandLine}),
      logic_(std::move(inputs.logic)),
      registrations_(std::move(inputs.registrations)),
      mainComponentId_(std::move(inputs.mainComponentId)),
      installPageText_(std::move(inputs.installPageText)),
      help_(std::move(inputs.help)),
      options_(std::move(inputs.options)),
      caBundle_(std::move(inputs.caBundle)),
      // The window's handle is read when the question is asked: the pages
      // are made before the window exists.
      administratorQuery_(std::make_shared<AdministratorRequiredQuery>([this] { return DialogHost()(); })),
      security_(*this, {.logic = logic_,
                        .registrations = registrations_,
                        .options = options_,
                        .caBundle = caBundle_}) {
  debugName_ = L"::OrvaWizard";
  // Has to exist before CreatePages, which asks it for its page.
  registrationRoad_ = std::make_unique<RegistrationRoad>(
      RegistrationRoad::Inputs{.host = this,
                               .logic = logic_,
                               .registrations = registrations_,
                               .commandLine = &GetCommandLine(),
                               .options = options_,
                               .caBundle = caBundle_,
                               .registeringUnitPresent = [this] { return RegisteringUnitWillBePresent(); },
                               .pacer = std::move(inputs.registrationPacer)});
  // The page factory sets up the completed page, so the frame's pages come
  // first.
  RecreatePages();
  CreatePages();
}

// Looked up anew at each call, since the answer depends on the current logic_. It can be null, so
// callers test it.
std::shared_ptr<CloudVeskManagement> OrvaWizard::Registration() const { return registrations_->Current(*logic_); }

bool OrvaWizard::IsDeviceFlow() const {
  auto registration = Registration();
  return registration && registration->GetMode() == kRegistrationDeviceFlow;
}

// Makes the pages that do not depend on the installation's settings. DeleteInstallationPages
// leaves them alone. All start hidden, and the members keep pointers to them for later use.
std::vector<WizardPage*> OrvaWizard::MakeGenericPages() {
  language_ = new PageLanguage(GetTitleArea());
  preparing_ = new PageInfiniteProgress(GetPageArea(), Common::GetLocalizedString(Common::Msg::StagePreparing));
  error_ = new PageError(GetPageArea());
  helpPage_ = new PageHelp(GetPageArea());
  issues_ = new PagePreparingIssues(GetPageArea());
  progress_ = new PageProgress(GetPageArea());
  completed_ = new PageCompleted(GetPageArea(), [this](const std::wstring& title, const std::wstring& text) {
    auto dialog = MakeMessageDialog(title, text);
    RunModalDialog(*dialog);
  });
  const std::vector<WizardPage*> pages = {language_, preparing_, error_, helpPage_, issues_, progress_, completed_};
  for (WizardPage* page : pages) page->Hide();
  return pages;
}

// The first call, from the constructor, finds only null pointers, which delete ignores. Afterwards
// the pointers are cleared, so tests such as the one for settings_.summary do not meet a deleted
// page.
void OrvaWizard::DeleteInstallationPages() {
  for (WizardPage* page : settings_.pages) delete page;
  delete settings_.summary;
  delete installPage_;
  delete updatePage_;
  delete repairPage_;
  settings_ = {};
  installPage_ = updatePage_ = repairPage_ = nullptr;
}

// Replaces the installation pages and shows again those that were visible. Updates stay suspended
// until all are made, so the half-built state is not drawn.
void OrvaWizard::CreatePages() {
  SuspendUpdates(true);
  // Visibility has to be read now, because the next steps delete the pages.
  const bool summaryVisible = settings_.summary && settings_.summary->IsVisible();
  std::vector<bool> wasVisible;
  // Same order as made[] below: the index links an old page's visibility to its successor.
  for (WizardPage* page : std::initializer_list<WizardPage*>{installPage_, updatePage_, repairPage_}) {
    wasVisible.push_back(page && page->IsVisible());
  }
  DeleteInstallationPages();
  settings_ = MakeSettingsPages(
      {GetPageArea(), logic_, this, administratorQuery_, registrations_, options_, caBundle_});
  registrationRoad_->CreatePage(GetPageArea());
  using Common::GetLocalizedString;
  namespace Msg = Common::Msg;
  // Passed as a function so that the pages ask for the registration mode when they need it and not
  // when they are made.
  auto deviceFlow = [this] { return IsDeviceFlow(); };
  installPage_ = new PageInstall(
      GetPageArea(),
      {GetLocalizedString(Msg::WizardInstallButton), installPageText_(), kNewInstallationIcon, InstallPageMode::kNew},
      deviceFlow);
  updatePage_ = new PageInstall(
      GetPageArea(), {GetLocalizedString(Msg::WizardUpdateButton), L"", kUpdateIcon, InstallPageMode::kUpgrade},
      deviceFlow);
  repairPage_ = new PageInstall(
      GetPageArea(), {GetLocalizedString(Msg::WizardRepairButton), L"", kRepairIcon, InstallPageMode::kInstalled},
      deviceFlow);
  PageInstall* made[] = {installPage_, updatePage_, repairPage_};
  for (std::size_t i = 0; i < 3; ++i) {
    made[i]->Hide();
    if (wasVisible[i]) ShowPage(made[i]);
  }
  security_.MakePages(GetPageArea());
  if (summaryVisible) ShowSettingsPage();
  // SetUpInstallationCallbacks may have withdrawn this for an earlier choice of components.
  completed_->SetConsoleNoteAllowed(true);
  SuspendUpdates(false);
  Arrange();
}

void OrvaWizard::OnLanguageChanged() {
  InstallationWizardBase::OnLanguageChanged();
  // The pages read their texts from the catalog when they are made, so a new language needs new
  // pages.
  CreatePages();
  Start();
}

void OrvaWizard::AfterShowPage() { GetTitleCorner()->HideContent(); }

std::wstring OrvaWizard::GetCancelledText() {
  return Common::GetLocalizedString(Logic().IsMstMode() ? Common::Msg::AppOperationCanceledByUser
                                                        : Common::Msg::WizardInstallationCancelled);
}

WizardPage* OrvaWizard::PrepareErrorPage(const std::wstring& text) {
  error_->SetErrorText(text);
  return error_;
}

WizardPage* OrvaWizard::PrepareHelpPage(bool withOptionIssues) {
  // Fetched at each showing, so the page has the current content; the option issues are removed
  // from this copy only.
  HelpContent content = help_();
  if (!withOptionIssues) content.issues.clear();
  helpPage_->FillHelpText(content);
  return helpPage_;
}

WizardPage* OrvaWizard::PrepareTrustVerificationPage(const Common::Error& error) {
  settings_.trust->SetError(error);
  return settings_.trust;
}

// Tries the possible first pages in a fixed order: settings for an MST script registration, the
// registration-only page, preparation issues, the install page if the main component is absent,
// and otherwise the base class's choice.
void OrvaWizard::OnPreparingFinished() {
  // Registration() is looked up through logic_, so the MST services have to be active for this
  // question. If it finds a script registration they stay active; otherwise the local ones return
  // before the remaining checks.
  logic_->SwitchToMstServices();
  auto mstRegistration = Registration();
  if (mstRegistration && mstRegistration->GetMode() == kRegistrationScript) {
    // Like the registration-only page, this first page has no language link.
    ShowSettingsPage();
    return;
  }
  logic_->SwitchToLocalServices();
  if (registrationRoad_->ShowRegisterOnlyPage()) return;
  if (GetPreparationIssues().HasErrors()) {
    ShowPreparationIssues();
    GetTitleCorner()->ShowContent();
    return;
  }
  // With the continue option the install page is passed over, even if the main component is
  // absent.
  if (!GetCommandLine().HasOption(L"continue") && IsMainComponentAbsent()) {
    GetTitleArea()->ShowContentArea();
    ShowInstallPage();
  } else {
    InstallationWizardBase::OnPreparingFinished();
  }
  GetTitleCorner()->ShowContent();
}

bool OrvaWizard::IsMainComponentAbsent() const {
  try {
    auto unit = logic_->GetSpecification()->Get(mainComponentId_);
    return logic_->GetComponentExpert()->GetInstalledState(unit) == EnterpriseInstaller::kFeatureAbsent;
  } catch (const Common::Error& error) {
    // Installation files without the main component: the product expert
    // alone chooses the first page.
    Logging::LogError(nullptr, error);
    return false;
  }
}

// Without a registration nothing can register, so the answer is false. Otherwise one unit that
// passes the combined filter is enough.
bool OrvaWizard::RegisteringUnitWillBePresent() const {
  auto registration = registrations_->Current(*logic_);
  if (!registration) return false;
  auto filter = EnterpriseInstaller::CreateResultingComponentsFilter(logic_->GetComponentExpert(),
                                                                     registration->GetRegisterableComponentsFilter());
  return logic_->GetSpecification()->HasUnits(filter);
}

// Applies only to a registration by credentials, and not when the tray monitor is about to be
// installed; then the completed page gets no address from here.
void OrvaWizard::ResolveConsoleAddress() {
  auto registration = Registration();
  if (!registration || registration->GetMode() != kRegistrationByCredentials) return;
  auto specification = logic_->GetSpecification();
  auto tray = specification->Get(EnterpriseInstaller::kTrayMonitorId);
  if (tray && logic_->GetComponentExpert()->GetAction(tray) == EnterpriseInstaller::kActionInstall) return;
  auto certificates = logic_->GetCaCertificates();
  try {
    completed_->SetConsoleAddress(
        registration->GetBackupConsoleAddress(certificates ? certificates->GetPath() : std::string()));
  } catch (const Common::Error& error) {
    // Only the completed page's link is lost: the installation goes on.
    Logging::LogError(nullptr, error);
  }
}

void OrvaWizard::SetUpInstallationCallbacks() {
  if (Logic().IsMstMode()) return;
  auto expert = logic_->GetProductExpert();
  // The address is looked up only for a new installation; an update or a repair skips it.
  if (expert && expert->IsNewInstallation()) ResolveConsoleAddress();
  if (!RegisteringUnitWillBePresent()) completed_->SetConsoleNoteAllowed(false);
}

// A fresh installation in device-flow mode registers before the end; one
// registered by credentials or token may set the enhanced-security password.
void OrvaWizard::ShowCompletedWithErrors() {
  // Whichever step shows its own page returns true, and the completed page then waits for the
  // command that ends that step.
  if (registrationRoad_->ShowPageAfterInstallation()) return;
  if (security_.AskBeforeCompleted(RegisteringUnitWillBePresent())) return;
  InstallationWizardBase::ShowCompletedWithErrors();
}

// The installation has ended: quitting now leaves nothing half done, so
// Cancel shows.
void OrvaWizard::ShowWaiting(const std::wstring& text) {
  // Stage 0 is not the prerequisite stage, so the simulation leaves the cancel link visible; it
  // still needs cancelling enabled here.
  progress_->SetCancelEnabled(true);
  progress_->SetStage(0, text, EnterpriseInstaller::ProgressCallback::kSimulatedProgress);
  if (GetCurrentPage() != progress_) ShowPage(progress_);
}

void OrvaWizard::Close() {
  security_.Abandon();
  InstallationWizardBase::Close();
}

// A case that returns true has dealt with the command; one that breaks hands it on to the
// registration road and then to the base class.
bool OrvaWizard::OnCommand(std::uint32_t id, bool flag) {
  switch (id) {
    case kInstallCommand:
      // If the server is not confirmed, the critical issues are not checked at all. Either way the
      // command counts as handled and no installation starts.
      if (!security_.ConfirmDeviceFlowServer() || StoppedByCriticalIssues()) return true;
      break;
    case kCustomizeCommand:
      if (StoppedByCriticalIssues()) return true;
      break;
    case kModifyCommand:
      if (StoppedByCriticalIssues()) return true;
      GetCompletedPage()->SetCompletionKind(CompletionKind::kDefault);
      // If the anti-tamper page is shown, kAntiTamperAcceptedCommand later continues at the same
      // point.
      if (!security_.ShowAntiTamperPageIfNeeded()) ShowComponentsOrSettings();
      return true;
    case kAntiTamperAcceptedCommand:
      ShowComponentsOrSettings();
      return true;
    case kGenerateMstCommand:
      logic_->SwitchToMstServices();
      ShowSettingsPage();
      return true;
    case kInstallFromSummaryCommand:
      // In MST mode the summary leads to the page for the MST path; otherwise the base class
      // handles the command.
      if (!logic_->IsMstMode()) break;
      ShowPage(settings_.mstPath);
      return true;
    case kComponentsDoneCommand:
      ShowPage(settings_.diskSpace);
      return true;
    case kDiskSpaceShortCommand:
    case kDiskSpaceSufficientCommand:
      AfterDiskSpaceCheck();
      return true;
    case kDeviceFlowRegisteredCommand:
      security_.ContinueAfterDeviceFlow();
      return true;
    case kEnhancedSecurityDoneCommand:
    case kEnhancedSecuritySkipCommand:
      // Calls the base class directly: this class's own version would go through the registration
      // and security steps again.
      InstallationWizardBase::ShowCompletedWithErrors();
      return true;
    default:
      break;
  }
  if (registrationRoad_->OnCommand(id)) return true;
  return InstallationWizardBase::OnCommand(id, flag);
}

bool OrvaWizard::StoppedByCriticalIssues() {
  // kGenerateMstCommand may have left the MST services active, and the issues are to be checked
  // with the local ones.
  logic_->SwitchToLocalServices();
  return ShowCriticalIssues();
}

void OrvaWizard::ShowComponentsOrSettings() {
  // Without a components page the flow goes straight on to the settings or the installation.
  if (settings_.components) {
    ShowPage(settings_.components);
  } else {
    ShowSettingsOrInstall(false, true);
  }
}

void OrvaWizard::AfterDiskSpaceCheck() {
  auto expert = logic_->GetProductExpert();
  // A missing product expert counts as no new installation, so outside MST mode the flow then goes
  // forward and not back to the summary.
  if (logic_->IsMstMode() || (expert && expert->IsNewInstallation())) {
    // The summary shows the new figures; the waiting page is skipped on Back.
    GetPagesWalker().Back(1);
    Redraw();
    return;
  }
  ShowSettingsOrInstall(true, true);
}

}  // namespace OrvaInstaller
