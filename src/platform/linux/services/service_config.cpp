// Reading and changing the settings of a service.
#include "platform/linux/services/service_handles.h"
#include "platform/linux/services/service_texts.h"
#include "platform/services/service_manager.h"

namespace Platform {
namespace {

using ServiceStore::ServiceRow;

// Both Config2 functions test the level here first, so the switch in ChangeServiceConfig2 can
// treat its default case as SERVICE_CONFIG_LAUNCH_PROTECTED. A level added here without its own
// case there would overwrite dwLaunchProtected.
bool KnownLevel(std::uint32_t level) {
  return level == Win32::SERVICE_CONFIG_DESCRIPTION || level == Win32::SERVICE_CONFIG_FAILURE_ACTIONS ||
         level == Win32::SERVICE_CONFIG_DELAYED_AUTO_START_INFO ||
         level == Win32::SERVICE_CONFIG_FAILURE_ACTIONS_FLAG ||
         level == Win32::SERVICE_CONFIG_LAUNCH_PROTECTED;
}

}  // namespace

// Builds the whole answer before looking at the buffer, since ConfigSize measures the finished
// answer. A caller can pass a null config to learn the size, then call again with a buffer that
// large.
bool QueryServiceConfig(SC_HANDLE service, QUERY_SERVICE_CONFIG* config, std::uint32_t bufSize,
                        std::uint32_t* bytesNeeded) {
  return WithService(service, [&](MachineDb&, ServiceRow& row) {
    QUERY_SERVICE_CONFIG answer;
    answer.dwServiceType = row.serviceType;
    answer.dwStartType = row.startType;
    answer.dwErrorControl = row.errorControl;
    answer.lpBinaryPathName = row.binaryPath;
    answer.lpLoadOrderGroup = row.loadOrderGroup;
    answer.lpDependencies = ServiceTexts::JoinMultiString(row.dependencies);
    answer.lpServiceStartName = row.account;
    answer.lpDisplayName = row.displayName;
    std::uint32_t needed = ServiceTexts::ConfigSize(answer);
    // Written before the size test, so the caller gets the size on failure as well as on success.
    if (bytesNeeded != nullptr) *bytesNeeded = needed;
    if (config == nullptr || bufSize < needed) return ServiceFail(Win32::ERROR_INSUFFICIENT_BUFFER);
    *config = std::move(answer);
    return true;
  });
}

// The level decides only which size is asked for; a success copies all options of the row, not
// just those of that level.
bool QueryServiceConfig2(SC_HANDLE service, std::uint32_t level, SERVICE_CONFIG2* info,
                         std::uint32_t bufSize, std::uint32_t* bytesNeeded) {
  if (!KnownLevel(level)) return ServiceFail(Win32::ERROR_INVALID_PARAMETER);
  return WithService(service, [&](MachineDb&, ServiceRow& row) {
    std::uint32_t needed = ServiceTexts::Config2Size(level, row.options);
    if (bytesNeeded != nullptr) *bytesNeeded = needed;
    if (info == nullptr || bufSize < needed) return ServiceFail(Win32::ERROR_INSUFFICIENT_BUFFER);
    *info = row.options;
    return true;
  });
}

// Null texts and SERVICE_NO_CHANGE leave a setting as it is; other values replace the stored one.
// The unnamed argument is accepted and ignored.
bool ChangeServiceConfig(SC_HANDLE service, std::uint32_t serviceType, std::uint32_t startType,
                         std::uint32_t errorControl, const wchar_t* binaryPath,
                         const wchar_t* loadOrderGroup, std::uint32_t* tagId,
                         const wchar_t* dependencies, const wchar_t* account, const wchar_t*,
                         const wchar_t* displayName) {
  // SERVICE_NO_CHANGE is 0xFFFFFFFF, above both limits, so it has to be let through apart from the
  // range tests. With SERVICE_DISABLED being 4, a start type of 4 passes and 5 is refused.
  if ((startType != Win32::SERVICE_NO_CHANGE && startType > Win32::SERVICE_DISABLED) ||
      (errorControl != Win32::SERVICE_NO_CHANGE && errorControl > 3)) {
    return ServiceFail(Win32::ERROR_INVALID_PARAMETER);
  }
  return WithService(service, [&](MachineDb& db, ServiceRow& row) {
    // Tested before a field is touched. A deleted service that has not stopped yet still has its
    // row, so it can be found here.
    if (row.markedForDelete) return ServiceFail(Win32::ERROR_SERVICE_MARKED_FOR_DELETE);
    if (serviceType != Win32::SERVICE_NO_CHANGE) row.serviceType = serviceType;
    if (startType != Win32::SERVICE_NO_CHANGE) row.startType = startType;
    if (errorControl != Win32::SERVICE_NO_CHANGE) row.errorControl = errorControl;
    if (binaryPath != nullptr) row.binaryPath = binaryPath;
    if (loadOrderGroup != nullptr) row.loadOrderGroup = loadOrderGroup;
    if (dependencies != nullptr) row.dependencies = ServiceTexts::SplitMultiString(dependencies);
    if (account != nullptr) row.account = account;
    if (displayName != nullptr) row.displayName = displayName;
    // The row holds no tag, so a caller that asks for one gets 0, as in CreateService.
    if (tagId != nullptr) *tagId = 0;
    ServiceStore::Update(db, row);
    return true;
  });
}

bool ChangeServiceConfig2(SC_HANDLE service, std::uint32_t level, const SERVICE_CONFIG2& info) {
  if (!KnownLevel(level)) return ServiceFail(Win32::ERROR_INVALID_PARAMETER);
  return WithService(service, [&](MachineDb& db, ServiceRow& row) {
    auto& options = row.options;
    switch (level) {
      case Win32::SERVICE_CONFIG_DESCRIPTION:
        // A missing text leaves the stored one alone, while a present but empty text replaces it.
        if (info.lpDescription) options.lpDescription = info.lpDescription;
        break;
      case Win32::SERVICE_CONFIG_FAILURE_ACTIONS:
        // The reset period and the action list have no such unset form and are overwritten on
        // every call at this level.
        options.dwResetPeriod = info.dwResetPeriod;
        if (info.lpRebootMsg) options.lpRebootMsg = info.lpRebootMsg;
        if (info.lpCommand) options.lpCommand = info.lpCommand;
        options.lpsaActions = info.lpsaActions;
        break;
      case Win32::SERVICE_CONFIG_DELAYED_AUTO_START_INFO:
        options.fDelayedAutostart = info.fDelayedAutostart;
        break;
      case Win32::SERVICE_CONFIG_FAILURE_ACTIONS_FLAG:
        options.fFailureActionsOnNonCrashFailures = info.fFailureActionsOnNonCrashFailures;
        break;
      default:
        options.dwLaunchProtected = info.dwLaunchProtected;
        break;
    }
    ServiceStore::Update(db, row);
    return true;
  });
}

}  // namespace Platform
