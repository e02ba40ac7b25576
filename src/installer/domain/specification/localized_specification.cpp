/*
 * Picks the units document for a language and parses it, trying the translated one first and the
 * original second. ReadLocalizedUnits does the choosing and parsing; ReadLocalizedSpecification
 * builds one specification from its result.
 */
#include "installer/domain/specification/localized_specification.h"

#include "core/strings/text_conversion.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/specification/units_xml.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

namespace {

std::unique_ptr<si_file> OpenTranslation(InstallationFiles& files, const std::string& language) {
  // Null tells the caller to open the original.
  if (language.empty() || language == "en") return nullptr;
  try {
    return files.Open(Common::Utf8ToWString(language) + L"/" + kUnitsFileName);
  } catch (const Common::Error&) {
    // A language without a translation reads the original.
    return nullptr;
  }
}

}  // namespace

std::shared_ptr<const UnitsDocument> ReadLocalizedUnits(const std::shared_ptr<InstallationFiles>& files,
                                                        const std::string& language) {
  if (!files) throw MakeInternalError(COMMON_ERROR_LOCATION);
  std::unique_ptr<si_file> stream = OpenTranslation(*files, language);
  // Also reached when Open gave null for the translation without raising. An error raised by this
  // second Open goes to the caller.
  if (!stream) stream = files->Open(kUnitsFileName);
  if (!stream) throw MakeInternalError(COMMON_ERROR_LOCATION);
  return std::make_shared<const UnitsDocument>(*stream);
}

SpecificationPtr ReadLocalizedSpecification(const std::shared_ptr<InstallationFiles>& files,
                                            const std::string& language) {
  // The document is dropped after this call; the specification holds its own copies of the texts.
  return ReadLocalizedUnits(files, language)->NewSpecification();
}

}  // namespace EnterpriseInstaller
