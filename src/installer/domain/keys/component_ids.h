/*
 * Gives the installer code one spelling for each component id, shared by every source file that
 * includes it. The texts are data that must match the units: changing one here alone still
 * compiles, but lookups by it no longer find their unit. The constants are arrays, so compare them
 * through std::wstring, because == between two arrays compares addresses and not text.
 */
#pragma once

// The ids of the components the installer itself knows. They are compared
// exactly and case-sensitively with the "id" of the units.

namespace EnterpriseInstaller {

inline constexpr wchar_t kAgentCoreId[] = L"agentCore";
inline constexpr wchar_t kAgentForWindowsId[] = L"agentForWindows";
inline constexpr wchar_t kAgentForSqlId[] = L"agentForSql";
inline constexpr wchar_t kAgentForExchangeId[] = L"agentForExchange";
inline constexpr wchar_t kAgentForAdId[] = L"agentForAd";
inline constexpr wchar_t kAgentForEsxId[] = L"agentForEsx";
inline constexpr wchar_t kAgentForHyperVId[] = L"agentForHyperV";
inline constexpr wchar_t kAgentForOffice365Id[] = L"agentForOffice365";
inline constexpr wchar_t kAgentForOracleId[] = L"agentForOracle";
inline constexpr wchar_t kAgentForPostgreSqlId[] = L"agentForPostgreSql";
inline constexpr wchar_t kAgentForK8sId[] = L"agentForK8s";
inline constexpr wchar_t kAgentForCommunigateId[] = L"agentForCommunigate";
inline constexpr wchar_t kAgentForMailionId[] = L"agentForMailion";
inline constexpr wchar_t kAgentForWorkmailId[] = L"agentForWorkmail";
inline constexpr wchar_t kManagementServerId[] = L"managementServer";
inline constexpr wchar_t kStorageNodeId[] = L"storageNode";
inline constexpr wchar_t kWebConsoleId[] = L"webConsole";
// Belongs to the longer of the two fixed component lists only.
inline constexpr wchar_t kMediaBuilderId[] = L"mediaBuilder";
inline constexpr wchar_t kRemoteInstallationId[] = L"remoteInstallation";
inline constexpr wchar_t kScanServiceId[] = L"scanService";
inline constexpr wchar_t kTrayMonitorId[] = L"trayMonitor";
inline constexpr wchar_t kHalvernGuardId[] = L"halvernGuard";
inline constexpr wchar_t kVcRedist2017Id[] = L"vcRedist2017";
// Named like a component although it sits apart from the agents; both fixed component lists
// include it.
inline constexpr wchar_t kCommandLineId[] = L"commandLine";

}  // namespace EnterpriseInstaller
