/*
 * Turns properties of the specification's units into option descriptors for the command-line
 * parser. GetOptions selects the units that have a group, AppendUnitOptions reads the settings
 * shared by a unit and then builds one descriptor per name found by OptionNames. Names are tested
 * before use, and one bad name ends the whole collection with an error.
 */
#include "app/settings_options/settings_options_provider.h"

#include <memory>
#include <string>
#include <string_view>

#include "app/command_line/command_line_errors.h"
#include "core/error/error.h"
#include "core/error/error_location.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/filters/property_filter.h"

namespace OrvaInstaller {
namespace {

constexpr char kGroup[] = "options.group";
constexpr char kGroupDescription[] = "options.groupDescription";
constexpr char kCheck[] = "options.check";
constexpr char kHidden[] = "options.hidden";
constexpr std::string_view kDescriptionSuffix = ".description";

// The returned generator owns its text and gives the same copy on each call, so it does not depend
// on the unit or on later changes to it.
TextGenerator Constant(std::wstring text) {
  return [text = std::move(text)] { return text; };
}

// boost.program_options reads "a,b" as a long and a short name and splits
// tokens at "="; such names would declare something else than written.
bool IsUsableName(const std::string& name) {
  if (name.empty() || name.front() == '-') return false;
  // Read as unsigned, bytes of 0x80 and above pass, so UTF-8 names are accepted; as negative
  // signed values they would fall under the test for blanks and control characters.
  for (unsigned char c : name) {
    if (c == ',' || c == '=' || c <= ' ' || c == 0x7F) return false;
  }
  return true;
}

std::vector<std::string> OptionNames(const EnterpriseInstaller::SpecificationUnit& unit) {
  std::vector<std::string> names;
  for (const std::string& property : unit.GetPropertyNames()) {
    // The last dot decides: "a.b.description" declares "a.b", and ".description" gives an empty
    // name, which IsUsableName refuses later. "options.groupDescription" declares nothing, because
    // its ending is ".groupDescription".
    const std::size_t dot = property.rfind('.');
    if (dot != std::string::npos && std::string_view(property).substr(dot) == kDescriptionSuffix) {
      names.push_back(property.substr(0, dot));
    }
  }
  return names;
}

// The fallback stands in for an absent property only; one that is present but empty gives the
// empty text.
std::wstring PropertyOr(const EnterpriseInstaller::SpecificationUnit& unit, const std::string& name,
                        const std::wstring& otherwise) {
  return unit.HasProperty(name) ? unit.GetProperty(name) : otherwise;
}

void AppendUnitOptions(const EnterpriseInstaller::SpecificationUnit& unit, std::vector<OptionDescriptor>& options) {
  // Read without a fallback, as GetOptions passes only units that have this property.
  const std::wstring group = unit.GetProperty(kGroup);
  const std::wstring groupDescription = PropertyOr(unit, kGroupDescription, group);
  const std::string check = unit.HasProperty(kCheck) ? Common::WideToUtf8String(unit.GetProperty(kCheck)) : std::string();
  // Only the exact text "1" hides; "true" or an absent property leaves the options visible.
  const bool unitHidden = PropertyOr(unit, kHidden, L"") == L"1";

  for (const std::string& name : OptionNames(unit)) {
    if (!IsUsableName(name)) {
      const std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::SettingsOptionNameInvalid), name);
      throw Common::Error(COMMON_ERROR_LOCATION, kCommandLineNotParsed, text.c_str());
    }
    OptionDescriptor option;
    option.name = name;
    option.description = Constant(unit.GetProperty(name + ".description"));
    // Only "none" makes a switch without a value; an absent or different value type means the
    // option takes one.
    option.takesValue = PropertyOr(unit, name + ".valueType", L"") == L"none" ? 0 : 1;
    option.valueDescription = Constant(PropertyOr(unit, name + ".valueDescription", L""));
    option.groupKey = Common::WideToUtf8String(group);
    option.groupDescription = Constant(groupDescription);
    option.settingsKey = Common::WideToUtf8String(PropertyOr(unit, name + ".property", L""));
    option.checkName = check;
    // A hidden unit hides all its options: an option's own ".hidden" can add to that but not undo
    // it.
    option.hidden = unitHidden || PropertyOr(unit, name + ".hidden", L"") == L"1";
    options.push_back(std::move(option));
  }
}

}  // namespace

SettingsOptionsProvider::SettingsOptionsProvider(EnterpriseInstaller::SpecificationPtr specification)
    : specification_(std::move(specification)) {}

void SettingsOptionsProvider::GetOptions(std::vector<OptionDescriptor>& options) {
  auto filter = std::make_shared<EnterpriseInstaller::PropertyFilter>();
  filter->AddPresent(kGroup);
  // Collected apart, so a refused name leaves the caller's vector as it was.
  std::vector<OptionDescriptor> declared;
  for (const auto& unit : specification_->GetUnits(filter)) AppendUnitOptions(*unit, declared);
  options.insert(options.end(), std::make_move_iterator(declared.begin()), std::make_move_iterator(declared.end()));
}

}  // namespace OrvaInstaller
