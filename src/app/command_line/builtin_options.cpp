/*
 * Declares the program's built-in options as descriptors filled in by one helper. The installer's
 * list starts from the bootstrapper's, which empties the vector first, so both providers replace
 * what the caller passed in. Texts are stored as generators, so none is looked up while declaring.
 * Group keys decide the listing order in the options processor, which sorts them as bytes: "#",
 * then "#0", then "2".
 */
#include "app/command_line/builtin_options.h"

#include "core/i18n/catalog.h"
#include "core/i18n/localized_catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "installer/domain/settings/intermediate_unit_settings.h"

namespace OrvaInstaller {
namespace {

// Looked up when called, so the text follows the UI language of that moment.
TextGenerator Catalog(Common::MessageKey key) {
  // Captures the key by value, since the generator outlives this call.
  return [key] { return std::wstring(Common::GetLocalizedString(key)); };
}

// A real generator with empty text, so the help shows the option name without "=" and a value.
const TextGenerator kNone = [] { return std::wstring(); };

// Joins unit and property with a dot: unit L"files" and property "source" give "files.source".
std::string SettingsKey(const wchar_t* unit, const char* property) {
  return Common::WideToUtf8String(unit) + "." + property;
}

// The helper leaves checkName empty, so none of the options built here names a check.
OptionDescriptor Option(const char* name, Common::MessageKey description, bool takesValue,
                        TextGenerator valueDescription, const char* groupKey, Common::MessageKey group,
                        std::string settingsKey = {}, bool hidden = false) {
  OptionDescriptor option;
  option.name = name;
  option.description = Catalog(description);
  option.takesValue = takesValue ? 1 : 0;
  option.valueDescription = std::move(valueDescription);
  option.groupKey = groupKey;
  option.groupDescription = Catalog(group);
  option.settingsKey = std::move(settingsKey);
  option.hidden = hidden;
  return option;
}

constexpr Common::MessageKey kSetupGroup = Common::Msg::OptionGroupSetupProgram;
constexpr Common::MessageKey kFilesGroup = Common::Msg::OptionGroupInstallationFiles;
constexpr Common::MessageKey kRegistrationGroup = Common::Msg::OptionGroupRegistration;

}  // namespace

std::wstring LanguageOptionDescription() {
  std::wstring text = Common::GetLocalizedString(Common::Msg::OptionLanguageDescription);
  // Each language adds its own line: code "de" with the own name "Deutsch" gives "de - Deutsch",
  // indented by six blanks. With no language available the plain description is left.
  for (const std::string& code : Common::GetAvailableLanguages()) {
    text += Common::Format(L"\n      {0} - {1}", code,
                           Common::GetLocalizedStringFor(Common::Msg::LanguageOwnName, code.c_str()));
  }
  return text;
}

void BootstrapperOptionsProvider::GetOptions(std::vector<OptionDescriptor>& options) {
  options.clear();
  options.push_back(Option("help", Common::Msg::OptionHelpDescription, false, kNone, "#", kSetupGroup));
  options.push_back(Option("quiet", Common::Msg::OptionQuietDescription, false, kNone, "#", kSetupGroup));
  options.push_back(
      Option("log-dir", Common::Msg::OptionLogDirDescription, true, Catalog(Common::Msg::OptionValuePath), "#", kSetupGroup));
  OptionDescriptor language = Option("language", Common::Msg::OptionLanguageDescription, true,
                                     Catalog(Common::Msg::OptionValueCode), "#", kSetupGroup);
  // Replaces the plain catalog text that Option put there, so the language list is gathered when
  // the help is asked for and not while the option is declared.
  language.description = LanguageOptionDescription;
  options.push_back(std::move(language));
}

void InstallerOptionsProvider::GetOptions(std::vector<OptionDescriptor>& options) {
  // Must come first: the base method clears the vector, so a later call would drop the installer's
  // options added before it.
  BootstrapperOptionsProvider::GetOptions(options);
  const wchar_t* files = EnterpriseInstaller::kInstallationFilesUnit;
  using FilesKeys = EnterpriseInstaller::InstallationFilesUnitSettings;
  using IntermediateKeys = EnterpriseInstaller::IntermediateUnitSettings;
  options.push_back(
      Option("register-only", Common::Msg::OptionRegisterOnlyDescription, false, kNone, "#", kSetupGroup));
  // Declared ahead of the file options, yet listed after them, because its group key "2" sorts
  // behind "#0".
  options.push_back(Option("reg-address", Common::Msg::OptionRegAddressDescription, true, Catalog(Common::Msg::OptionValueUrl), "2",
                           kRegistrationGroup));
  // The last argument hides the option from display only; the parser accepts it like the others.
  options.push_back(Option("continue", Common::Msg::OptionContinueDescription, false, kNone, "#", kSetupGroup,
                           SettingsKey(EnterpriseInstaller::kIntermediateSettingsUnit, IntermediateKeys::kContinue), true));
  options.push_back(Option("report-file", Common::Msg::OptionReportFileDescription, true, Catalog(Common::Msg::OptionValuePath), "#",
                           kSetupGroup, {}, true));
  options.push_back(Option("installation-files", Common::Msg::OptionInstallationFilesDescription, true,
                           Catalog(Common::Msg::OptionValuePathOrUrl), "#0", kFilesGroup, SettingsKey(files, FilesKeys::kSource)));
  options.push_back(Option("configuration-file", Common::Msg::OptionConfigurationFileDescription, true,
                           Catalog(Common::Msg::OptionValuePath), "#0", kFilesGroup, SettingsKey(files, FilesKeys::kConfigurationFile),
                           true));
  options.push_back(Option("skip-https-cert-verification", Common::Msg::OptionSkipHttpsCertDescription, false,
                           kNone, "#0", kFilesGroup, SettingsKey(files, FilesKeys::kSkipHttpsCertVerification)));
  options.push_back(Option("skip-file-trust-verification", Common::Msg::OptionSkipFileTrustDescription, false,
                           kNone, "#0", kFilesGroup, SettingsKey(files, FilesKeys::kSkipFileTrustVerification)));
}

}  // namespace OrvaInstaller
