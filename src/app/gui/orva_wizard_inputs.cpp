/*
 * Gathers what the wizard needs from one options processor and a default-constructed preset. The
 * logic, registrations and options come from the unattended run's inputs and are copied out before
 * that whole set is moved into the executor. One issues consumer is shared by the command line
 * view, the help page and the executor, so an issue recorded in it by one holder is visible to the
 * others.
 */
#include "app/gui/orva_wizard_inputs.h"

#include "app/application/orva_application.h"
#include "app/log/log_directory.h"
#include "app/option_checks/options_issues_consumer.h"
#include "app/preset/installer_preset.h"
#include "core/strings/text_conversion.h"
#include "app/unelevated/execute_unelevated.h"

namespace OrvaInstaller {
namespace {

class ProcessorCommandLine : public InstallationCommandLine {
 public:
  ProcessorCommandLine(std::shared_ptr<OptionsProcessor> processor, std::shared_ptr<OptionsIssuesConsumer> issues)
      : processor_(std::move(processor)), issues_(std::move(issues)) {}
  bool HasOption(const std::wstring& name) const override {
    return processor_->HasOption(Common::WideToUtf8String(name));
  }
  bool HasOptionIssues() const override { return issues_->HasIssues(); }

 private:
  std::shared_ptr<OptionsProcessor> processor_;
  std::shared_ptr<OptionsIssuesConsumer> issues_;
};

class PresetEnvironment : public WizardEnvironment {
 public:
  std::wstring GetWizardTitleText() override { return OrvaInstaller::GetWizardTitleText(preset_); }
  std::wstring GetWizardPagesText() override { return OrvaInstaller::GetWizardPagesText(preset_); }
  std::wstring GetLogDirectory() override { return OrvaInstaller::GetLogDirectory(); }
  // The browser opens as the desktop user.
  Common::Error OpenHelp() override {
    // The interface reports failure by its return value, so a thrown Common::Error is turned into
    // one here; other exception types pass through.
    try {
      ExecuteUnelevated(FormatUnelevatedRunText(preset_), L"", L"");
    } catch (const Common::Error& error) {
      return error;
    }
    return {};
  }

 private:
  InstallerPreset preset_;
};

HelpContent MakeHelpContent(const OptionsProcessor& processor, const OptionsIssuesConsumer& issues) {
  HelpContent content;
  for (const OptionDescriptor& option : processor.GetOptions()) {
    // The text callbacks may be unset, and an unset one gives an empty text instead of being
    // called. A value description is dropped for an option that takes no value.
    content.options.push_back({option.name, option.description ? option.description() : L"",
                               option.takesValue && option.valueDescription ? option.valueDescription() : L"",
                               option.groupKey, option.groupDescription ? option.groupDescription() : L"",
                               option.hidden});
  }
  for (const EnterpriseInstaller::Issue& issue : issues.GetIssues()) content.issues.push_back(issue.text);
  return content;
}

}  // namespace

OrvaWizardInputs CreateOrvaWizardInputs(std::shared_ptr<OptionsProcessor> processor, const ExecutorMaker& makeExecutor) {
  UnattendedRunInputs run = CreateOrvaRunInputs(processor);
  auto optionIssues = std::make_shared<OptionsIssuesConsumer>();
  const InstallerPreset preset;
  OrvaWizardInputs inputs;
  inputs.environment = std::make_shared<PresetEnvironment>();
  inputs.logic = run.logic;
  inputs.registrations = run.registrations;
  inputs.options = run.options;
  inputs.commandLine = std::make_shared<ProcessorCommandLine>(processor, optionIssues);
  inputs.mainComponentId = GetAgentForSqlId(preset);
  inputs.installPageText = [preset] { return GetInstallPageText(preset); };
  // The content is built at each call, so issues recorded after this function returns still
  // appear. The captured pointers keep both objects alive.
  inputs.help = [processor, optionIssues] { return MakeHelpContent(*processor, *optionIssues); };
  // Moving run must come after the copies of its logic, registrations and options above.
  ExecutorInputs executorInputs{std::move(run), optionIssues, OrvaInstaller::GetWizardTitleText(preset)};
  inputs.executor = makeExecutor ? makeExecutor(std::move(executorInputs))
                                 : std::make_shared<InstallerLogicExecutor>(std::move(executorInputs));
  return inputs;
}

}  // namespace OrvaInstaller
