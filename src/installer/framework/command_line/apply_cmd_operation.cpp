/*
 * Copies command-line options into the specification. Execute walks the declared options, passes
 * over those without a settings key or not given, and lets ResolveProperty turn the key into a
 * unit and an existing property before it writes the value. Writes happen one by one in the order
 * of the options, so when two given options share a key, the later one wins.
 */
#include "installer/framework/command_line/apply_cmd_operation.h"

#include <utility>

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

using EnterpriseInstaller::SpecificationUnitPtr;

Common::Error SettingsNotFound(Common::ErrorLocation location, const std::string& key) {
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::SettingsNotFound)), key);
  return Common::Error(location, kSettingsNotFoundCode, text.c_str());
}

// "unit.property": the unit id ends at the first dot; later dots belong to
// the property's name.
std::pair<SpecificationUnitPtr, std::string> ResolveProperty(const EnterpriseInstaller::Specification& specification,
                                                             const std::string& key) {
  // For "a.b.c" the dot is at 1, so the unit id is "a" and the property "b.c". A key without a dot
  // names no property and is refused.
  const std::size_t dot = key.find('.');
  if (dot == std::string::npos) throw SettingsNotFound(COMMON_ERROR_LOCATION, key);
  const std::string property = key.substr(dot + 1);
  SpecificationUnitPtr unit = specification.Find(Common::Utf8ToWString(key.substr(0, dot)));
  if (!unit || !unit->HasProperty(property)) throw SettingsNotFound(COMMON_ERROR_LOCATION, key);
  return {std::move(unit), property};
}

}  // namespace

ApplyCmdOperation::ApplyCmdOperation(std::shared_ptr<CmdLogic> logic) : logic_(std::move(logic)) {
  // Tests the member, since the parameter has been moved from and is empty by now.
  if (!logic_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void ApplyCmdOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  const EnterpriseInstaller::SpecificationPtr specification = logic_->GetSpecification();
  if (!specification) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  for (const CmdOption& option : logic_->GetOptions()) {
    if (option.settingsKey.empty() || !logic_->HasOption(option.name)) continue;
    const auto [unit, property] = ResolveProperty(*specification, option.settingsKey);
    // The value is asked for just when the option takes one; a switch has none to fetch.
    unit->SetProperty(property, option.takesValue ? logic_->GetOption(option.name) : L"1");
  }
}

}  // namespace OrvaInstaller
