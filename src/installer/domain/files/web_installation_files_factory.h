#pragma once

// The web source is made through this one function, so that the choice of a
// source by location does not depend on the web transfer.

#include <memory>
#include <string>

#include "installer/domain/files/installation_files.h"
#include "installer/domain/retry/query_retry.h"

namespace EnterpriseInstaller {

// The web source on `url` (empty: the default address), handing TLS the CA
// certificates at `caPath` (empty: no verification) and every download the
// retry policy.
std::shared_ptr<InstallationFiles> CreateWebInstallationFiles(const std::wstring& url,
                                                              const std::string& caPath,
                                                              std::shared_ptr<QueryRetry> retry);

}  // namespace EnterpriseInstaller
