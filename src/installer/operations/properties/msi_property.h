#pragma once

// One MSI property handed to a package, and the generators that compute the
// properties of a package from the specification.

#include <string>
#include <vector>

namespace EnterpriseInstaller {

struct MsiProperty {
  std::wstring name;
  // The value as the package receives it: raw, never quoted or escaped here,
  // so a transform row and the property text both start from the same text.
  std::wstring value;
  // A secret: logged as "*****" and listed in MsiHiddenProperties.
  bool hidden = false;
};

using MsiProperties = std::vector<MsiProperty>;

class MsiPropertiesGenerator {
 public:
  MsiPropertiesGenerator() = default;
  MsiPropertiesGenerator(const MsiPropertiesGenerator&) = delete;
  MsiPropertiesGenerator& operator=(const MsiPropertiesGenerator&) = delete;
  virtual ~MsiPropertiesGenerator() = default;

  // The properties for the package (the text its units hold in
  // "msi.package"), in the generator's fixed order; empty when nothing of
  // the generator concerns the package. Reads the specification only.
  virtual MsiProperties Generate(const std::wstring& package) = 0;
};

}  // namespace EnterpriseInstaller
