#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/security/accounts.h"
#include "platform/system/last_error.h"
#include "platform/security/token_access.h"

// The service control manager of the emulated machine: the services' settings
// and states live in the machine database, seeded with "msiserver" (stopped)
// and "Winmgmt" (running) when a machine is first used. While an installation
// is in progress on the machine, "msiserver" reports running and does not
// accept the stop control, as the Windows Installer service does. Functions answer
// failure with a Win32 code in the last error, as the Win32 ones do. Only the
// local computer is reachable. Handles belong to the process.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_DEPENDENT_SERVICES_RUNNING = 1051;
inline constexpr std::uint32_t ERROR_INVALID_SERVICE_CONTROL = 1052;
inline constexpr std::uint32_t ERROR_SERVICE_REQUEST_TIMEOUT = 1053;
inline constexpr std::uint32_t ERROR_SERVICE_ALREADY_RUNNING = 1056;
inline constexpr std::uint32_t ERROR_SERVICE_DISABLED = 1058;
inline constexpr std::uint32_t ERROR_SERVICE_DOES_NOT_EXIST = 1060;
inline constexpr std::uint32_t ERROR_SERVICE_CANNOT_ACCEPT_CTRL = 1061;
inline constexpr std::uint32_t ERROR_SERVICE_NOT_ACTIVE = 1062;
inline constexpr std::uint32_t ERROR_SERVICE_SPECIFIC_ERROR = 1066;
inline constexpr std::uint32_t ERROR_PROCESS_ABORTED = 1067;
inline constexpr std::uint32_t ERROR_SERVICE_MARKED_FOR_DELETE = 1072;
inline constexpr std::uint32_t ERROR_SERVICE_EXISTS = 1073;
inline constexpr std::uint32_t ERROR_SERVICE_DEPENDENCY_DELETED = 1075;

inline constexpr std::uint32_t SERVICE_STOPPED = 1;
inline constexpr std::uint32_t SERVICE_START_PENDING = 2;
inline constexpr std::uint32_t SERVICE_STOP_PENDING = 3;
inline constexpr std::uint32_t SERVICE_RUNNING = 4;

inline constexpr std::uint32_t SERVICE_ACCEPT_STOP = 1;
inline constexpr std::uint32_t SERVICE_CONTROL_STOP = 1;
inline constexpr std::uint32_t SERVICE_CONTROL_INTERROGATE = 4;

inline constexpr std::uint32_t SERVICE_WIN32_OWN_PROCESS = 0x10;
inline constexpr std::uint32_t SERVICE_WIN32_SHARE_PROCESS = 0x20;
inline constexpr std::uint32_t SERVICE_AUTO_START = 2;
inline constexpr std::uint32_t SERVICE_DEMAND_START = 3;
inline constexpr std::uint32_t SERVICE_DISABLED = 4;
inline constexpr std::uint32_t SERVICE_ERROR_NORMAL = 1;
inline constexpr std::uint32_t SERVICE_NO_CHANGE = 0xFFFFFFFF;

inline constexpr std::uint32_t SERVICE_ACTIVE = 1;
inline constexpr std::uint32_t SERVICE_INACTIVE = 2;
inline constexpr std::uint32_t SERVICE_STATE_ALL = 3;

inline constexpr std::uint32_t SC_STATUS_PROCESS_INFO = 0;

inline constexpr std::uint32_t SERVICE_CONFIG_DESCRIPTION = 1;
inline constexpr std::uint32_t SERVICE_CONFIG_FAILURE_ACTIONS = 2;
inline constexpr std::uint32_t SERVICE_CONFIG_DELAYED_AUTO_START_INFO = 3;
inline constexpr std::uint32_t SERVICE_CONFIG_FAILURE_ACTIONS_FLAG = 4;
inline constexpr std::uint32_t SERVICE_CONFIG_LAUNCH_PROTECTED = 12;
inline constexpr std::uint32_t SERVICE_LAUNCH_PROTECTED_ANTIMALWARE_LIGHT = 3;

inline constexpr std::uint32_t SERVICE_ALL_ACCESS = 0xF01FF;
}  // namespace Win32

struct ScHandleTag;
using SC_HANDLE = ScHandleTag*;

struct SERVICE_STATUS {
  std::uint32_t dwServiceType = 0;
  std::uint32_t dwCurrentState = 0;
  std::uint32_t dwControlsAccepted = 0;
  std::uint32_t dwWin32ExitCode = 0;
  std::uint32_t dwServiceSpecificExitCode = 0;
  std::uint32_t dwCheckPoint = 0;
  std::uint32_t dwWaitHint = 0;
};

struct SERVICE_STATUS_PROCESS : SERVICE_STATUS {
  std::uint32_t dwProcessId = 0;
  std::uint32_t dwServiceFlags = 0;
};

// QUERY_SERVICE_CONFIGW with owned texts; a missing text is empty.
// Dependencies are a multi-string: each name closed by a NUL, the whole by
// a further NUL (empty when there are none).
struct QUERY_SERVICE_CONFIG {
  std::uint32_t dwServiceType = 0;
  std::uint32_t dwStartType = 0;
  std::uint32_t dwErrorControl = 0;
  std::wstring lpBinaryPathName;
  std::wstring lpLoadOrderGroup;
  std::uint32_t dwTagId = 0;
  std::wstring lpDependencies;
  std::wstring lpServiceStartName;
  std::wstring lpDisplayName;
};

struct SC_ACTION {
  std::int32_t Type = 0;
  std::uint32_t Delay = 0;
};

// The optional settings of one information level of QueryServiceConfig2 /
// ChangeServiceConfig2; only the fields of the level are used.
struct SERVICE_CONFIG2 {
  // SERVICE_CONFIG_DESCRIPTION; null means none (also when changing: no change).
  std::optional<std::wstring> lpDescription;
  // SERVICE_CONFIG_FAILURE_ACTIONS.
  std::uint32_t dwResetPeriod = 0;
  std::optional<std::wstring> lpRebootMsg;
  std::optional<std::wstring> lpCommand;
  std::vector<SC_ACTION> lpsaActions;
  // SERVICE_CONFIG_FAILURE_ACTIONS_FLAG, _DELAYED_AUTO_START_INFO, _LAUNCH_PROTECTED.
  bool fFailureActionsOnNonCrashFailures = false;
  bool fDelayedAutostart = false;
  std::uint32_t dwLaunchProtected = 0;
};

struct ENUM_SERVICE_STATUS {
  std::wstring lpServiceName;
  std::wstring lpDisplayName;
  SERVICE_STATUS ServiceStatus;
};

// machine: null, empty, ".", "localhost" or the computer's name (with or
// without a leading "\\"); any other answers RPC_S_SERVER_UNAVAILABLE.
// database must be null or "ServicesActive".
SC_HANDLE OpenSCManager(const wchar_t* machine, const wchar_t* database, std::uint32_t access);
// ERROR_SERVICE_DOES_NOT_EXIST when there is no such service.
SC_HANDLE OpenService(SC_HANDLE manager, const wchar_t* name, std::uint32_t access);
// dependencies: a multi-string or null. The password is not kept.
SC_HANDLE CreateService(SC_HANDLE manager, const wchar_t* name, const wchar_t* displayName,
                        std::uint32_t access, std::uint32_t serviceType, std::uint32_t startType,
                        std::uint32_t errorControl, const wchar_t* binaryPath,
                        const wchar_t* loadOrderGroup, std::uint32_t* tagId,
                        const wchar_t* dependencies, const wchar_t* account,
                        const wchar_t* password);
bool CloseServiceHandle(SC_HANDLE handle);
// A running service is removed once it has stopped.
bool DeleteService(SC_HANDLE service);

bool StartService(SC_HANDLE service, std::uint32_t argc, const wchar_t** argv);
bool ControlService(SC_HANDLE service, std::uint32_t control, SERVICE_STATUS& status);
bool QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS& status);
bool QueryServiceStatusEx(SC_HANDLE service, std::uint32_t level, SERVICE_STATUS_PROCESS* status,
                          std::uint32_t bufSize, std::uint32_t* bytesNeeded);

// Buffer-sized queries: bufSize stands for the byte size the caller offers and
// bytesNeeded receives the size Windows would need; a null config or a
// smaller size answers ERROR_INSUFFICIENT_BUFFER.
bool QueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIG* config, std::uint32_t bufSize,
                        std::uint32_t* bytesNeeded);
bool QueryServiceConfig2(SC_HANDLE service, std::uint32_t level, SERVICE_CONFIG2* info,
                         std::uint32_t bufSize, std::uint32_t* bytesNeeded);
// SERVICE_NO_CHANGE and null texts leave a setting as it is.
bool ChangeServiceConfig(SC_HANDLE service, std::uint32_t serviceType, std::uint32_t startType,
                         std::uint32_t errorControl, const wchar_t* binaryPath,
                         const wchar_t* loadOrderGroup, std::uint32_t* tagId,
                         const wchar_t* dependencies, const wchar_t* account,
                         const wchar_t* password, const wchar_t* displayName);
bool ChangeServiceConfig2(SC_HANDLE service, std::uint32_t level, const SERVICE_CONFIG2& info);

// The services that depend on service, directly or not, those to stop first
// listed first. Success with count 0 when there are none; ERROR_MORE_DATA
// with bytesNeeded when services is null or bufSize is too small.
bool EnumDependentServices(SC_HANDLE service, std::uint32_t stateFilter,
                           std::vector<ENUM_SERVICE_STATUS>* services, std::uint32_t bufSize,
                           std::uint32_t* bytesNeeded, std::uint32_t* count);

// --- Scripting, for tests and the machine tool ---

// One status a pending service reports; each status query takes the next
// step and the last one stays, so a single pending step is a service whose
// check point never advances.
struct ServiceStep {
  std::uint32_t state = Win32::SERVICE_START_PENDING;
  std::uint32_t checkPoint = 0;
  std::uint32_t waitHint = 0;
  std::uint32_t exitCode = 0;
};

struct ServiceBehaviour {
  // Statuses after StartService / the stop control; none goes straight to
  // running / stopped.
  std::vector<ServiceStep> startSteps;
  std::vector<ServiceStep> stopSteps;
  // Non-zero: StartService / ControlService refuse with this code.
  std::uint32_t startError = 0;
  std::uint32_t controlError = 0;
  // The controls a running service accepts.
  std::uint32_t acceptedControls = Win32::SERVICE_ACCEPT_STOP;
};

bool SetServiceBehaviour(const std::wstring& name, const ServiceBehaviour& behaviour);
// Puts the service into state directly (running or stopped), with exitCode.
bool SetServiceState(const std::wstring& name, std::uint32_t state, std::uint32_t exitCode = 0);

// The names of all services in the order they were made.
std::vector<std::wstring> ListServices();

}  // namespace Platform
