#pragma once

// The components whose selection the installer fixes itself.

#include <string>
#include <vector>

namespace OrvaInstaller {

// "agentForSql", "commandLine", "trayMonitor".
std::vector<std::wstring> GetFixedComponentIds();
// The same, then "mediaBuilder".
std::vector<std::wstring> GetFixedComponentIdsWithMediaBuilder();
std::wstring GetAgentForSqlId();

}  // namespace OrvaInstaller
