// Stands in for the web source until it is linked into the tests: a weak
// definition, so the real CreateWebInstallationFiles wins when present.

#include "installer/domain/fake_installation_files.h"
#include "installer/domain/files/web_installation_files_factory.h"

namespace EnterpriseInstaller {

__attribute__((weak)) std::shared_ptr<InstallationFiles> CreateWebInstallationFiles(const std::wstring& url,
                                                                                    const std::string&,
                                                                                    std::shared_ptr<QueryRetry>) {
  return std::make_shared<DomainTest::FakeInstallationFiles>(url, LocationType::kWeb);
}

}  // namespace EnterpriseInstaller
