#pragma once

// What both consumers of the generators do (the installation of a package
// and the generation of its transform): read the key list, make each
// generator, collect and log its properties.

#include <string>
#include <vector>

#include "installer/domain/specification/specification.h"
#include "installer/operations/properties/msi_properties_generators_factory.h"

namespace EnterpriseInstaller {

// The keys of "generators" of the unit "msiPropertiesGenerators", an escaped
// ";" list. A missing unit or property raises the specification's error.
std::vector<std::string> GetMsiPropertiesGeneratorKeys(const Specification& specification);

// The properties of every key's generator for the package, in key order and
// within a key in the generator's order. Logs "generator: '{0}'." and one
// "name: '{0}', value: '{1}'." per property ("*****" for a hidden value), or
// "Generator '{0}' is not found." for an unknown key, which is skipped. An
// error of a generator passes through.
MsiProperties GenerateMsiProperties(MsiPropertiesGeneratorsFactory& factory, const std::vector<std::string>& keys,
                                    const std::wstring& package);

}  // namespace EnterpriseInstaller
