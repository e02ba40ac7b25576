/*
 * Forwards the path with an empty command line and returns the result unchanged.
 */
#include "sample_package_install.h"

#include "platform/msi/msi_install.h"

namespace TestSupport {

std::uint32_t InstallSamplePackage(const std::wstring& packagePath) {
  return Platform::MsiInstallProduct(packagePath, L"");
}

}  // namespace TestSupport
