/*
 * Turns the generator list of the specification into one flat list of MSI properties for a
 * package. The keys are read first and then handed with a factory to the generating function,
 * which runs the generators one after another and logs what each contributes. Nothing is merged: a
 * key listed twice runs twice, and equal property names stay side by side.
 */
#include "installer/operations/properties/msi_properties_run.h"

#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "core/strings/token_escaped_list.h"
#include "installer/domain/keys/unit_names.h"
#include "logging/record/log.h"

namespace EnterpriseInstaller {
namespace {

constexpr char kGeneratorsProperty[] = "generators";

}  // namespace

std::vector<std::string> GetMsiPropertiesGeneratorKeys(const Specification& specification) {
  const std::wstring list = specification.Get(kMsiPropertiesGeneratorsUnit)->GetProperty(kGeneratorsProperty);
  std::vector<std::string> keys;
  // The specification holds wide text while the factory is keyed by narrow strings, hence UTF-8.
  for (const std::wstring& key : Core::SplitEscapedList(list)) keys.push_back(Common::WideToUtf8String(key));
  return keys;
}

MsiProperties GenerateMsiProperties(MsiPropertiesGeneratorsFactory& factory, const std::vector<std::string>& keys,
                                    const std::wstring& package) {
  MsiProperties all;
  for (const std::string& key : keys) {
    auto generator = factory.Create(key);
    if (!generator) {
      Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("Generator '{0}' is not found.", key));
      continue;
    }
    Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("generator: '{0}'.", key));
    for (MsiProperty& property : generator->Generate(package)) {
      // Only the logged text is masked; the property keeps its real value for the package.
      const std::wstring shown = property.hidden ? std::wstring(Platform::kHiddenValueW) : property.value;
      Logging::LogString(Logging::INFORMATION, nullptr,
                         Common::Format("name: '{0}', value: '{1}'.", property.name, shown));
      // Moved only after logging, since the move may leave name and value empty.
      all.push_back(std::move(property));
    }
  }
  return all;
}

}  // namespace EnterpriseInstaller
