#pragma once

#include <memory>
#include <string>

#include "installer/domain/files/installation_files.h"
#include "installer/domain/specification/specification.h"
#include "installer/domain/specification/units_xml.h"

namespace EnterpriseInstaller {

// The specification of the installation files in a language: for a language
// other than "" and "en" the translated "<language>/resource.xml" when it can
// be opened, else "resource.xml". Only a failure to open the translation falls
// back; an error while reading it is raised.
SpecificationPtr ReadLocalizedSpecification(const std::shared_ptr<InstallationFiles>& files,
                                            const std::string& language);

// The same document, read once, for callers that make more than one
// specification of it.
std::shared_ptr<const UnitsDocument> ReadLocalizedUnits(const std::shared_ptr<InstallationFiles>& files,
                                                        const std::string& language);

}  // namespace EnterpriseInstaller
