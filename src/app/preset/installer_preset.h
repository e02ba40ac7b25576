#pragma once

// What makes this edition of the installer: the agent for SQL Server is its
// main component, some components always come with it, and its titles name
// that agent. The preset has no state; the queries take it only to say whose
// answers they are. Texts follow the current UI language.

#include <string>
#include <vector>

namespace OrvaInstaller {

class InstallerPreset {};

// "agentForSql".
std::wstring GetAgentForSqlId(const InstallerPreset& preset);
// "agentForSql", "commandLine", "trayMonitor".
std::vector<std::wstring> GetFixedComponentIds(const InstallerPreset& preset);
// The fixed components, then "mediaBuilder".
std::vector<std::wstring> GetFixedComponentIdsWithMediaBuilder(const InstallerPreset& preset);

std::wstring GetInstallPageText(const InstallerPreset& preset);
// "Welcome to " and the setup title.
std::wstring GetWizardPagesText(const InstallerPreset& preset);
// The product title and " Setup".
std::wstring GetWizardTitleText(const InstallerPreset& preset);
// The documentation page on installing the software.
std::wstring FormatUnelevatedRunText(const InstallerPreset& preset);

}  // namespace OrvaInstaller
