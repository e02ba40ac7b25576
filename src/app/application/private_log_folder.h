#pragma once

#include <string>

namespace OrvaInstaller {

// Makes a log folder that does not exist yet as one only its owner may enter
// (its missing parents as usual), since the logs of a run name accounts,
// hosts and folders of the machine. An existing folder is left as it is;
// failures are left for SetLogDirectory to report.
void CreatePrivateLogFolder(const std::wstring& path);

}  // namespace OrvaInstaller
