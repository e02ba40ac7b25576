#pragma once

// The source of a run chosen by its location: the web for "http://" and
// "https://" (exact case), else a folder or a ZIP file by what is there.

#include <memory>
#include <string>

#include "installer/domain/files/installation_files.h"
#include "installer/domain/retry/query_retry.h"

namespace EnterpriseInstaller {

// The CA path and the retry policy matter only for a web location. A
// location with nothing there raises 0x0176000F; a plain file is taken as a
// ZIP file whatever its extension.
std::shared_ptr<InstallationFiles> CreateInstallationFilesByLocation(const std::wstring& location,
                                                                     const std::string& caPath,
                                                                     std::shared_ptr<QueryRetry> retry);

}  // namespace EnterpriseInstaller
