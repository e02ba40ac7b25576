/*
 * Manages one Windows service through the Service Control Manager, from creation and configuration
 * to start, stop and removal. Operations open their own handles with the access they need, and
 * scoped holders close them on return or throw, so a WindowsService keeps only two names between
 * calls. Failed system calls become Common::Error through MakeError. Queries of variable size run
 * twice, first to learn the size and then to fetch the data. Start and Stop share the polling loop
 * in WaitForStatus, and Stop also runs itself on the active dependents.
 */
#include "core/process/windows_service.h"

#include <algorithm>

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/strings/format.h"
#include "core/message_keys.h"
#include "core/security/service_account_names.h"
#include "core/system/windows_version.h"
#include "platform/threading/clock.h"
#include "platform/threading/thread.h"

namespace ServiceSupp {
namespace {

using Common::ErrorLocation;
using Platform::SC_HANDLE;
namespace Msg = Common::Msg;
namespace Win32 = Platform::Win32;

// Milliseconds. WaitForStatus allows this long without progress when the service reports a wait
// hint of 0.
constexpr std::uint32_t kDefaultWaitHint = 30000;
constexpr std::uint32_t kReadAccess = Win32::GENERIC_READ;
constexpr std::uint32_t kWriteAccess = Win32::GENERIC_WRITE;
constexpr std::uint32_t kControlAccess = Win32::GENERIC_READ | Win32::GENERIC_EXECUTE;
// Windows asks for the start right on the service handle when a restart action is configured.
// GENERIC_EXECUTE brings that right, which GENERIC_WRITE alone does not.
constexpr std::uint32_t kPolicyAccess = Win32::GENERIC_WRITE | Win32::GENERIC_EXECUTE;

// One pointer for the whole process, so a replacement affects the waits of every WindowsService
// object, not just one.
ServiceWaitSleep g_sleep = nullptr;

void SleepBetweenPolls(std::uint32_t milliseconds) {
  if (g_sleep != nullptr) {
    g_sleep(milliseconds);
  } else {
    Platform::Sleep(milliseconds);
  }
}

// Callers pass GetLastError() as an argument, so the code is read before the text lookup and
// formatting here, or the closing of handles during unwinding, can overwrite it.
Common::Error MakeError(ErrorLocation location, std::uint32_t code, Common::MessageKey text,
                        const std::wstring& name, std::uint32_t windowsError) {
  std::wstring message = Common::Format(Common::GetLocalizedString(text), name);
  Common::Error error(location, code, message.c_str());
  error.AddWindowsError(windowsError);
  return error;
}

// A service manager or service handle, closed when the scope ends.
class ScopedHandle {
 public:
  // Takes over the handle. Null is accepted, so a failed call's result can be wrapped first and
  // tested afterwards, as Create does.
  explicit ScopedHandle(SC_HANDLE handle) noexcept : handle_(handle) {}
  ~ScopedHandle() {
    if (handle_ != nullptr) Platform::CloseServiceHandle(handle_);
  }
  // A copy would close the same handle a second time.
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  SC_HANDLE Get() const noexcept { return handle_; }

 private:
  SC_HANDLE handle_;
};

// Windows reads null as "local computer" for a machine name and as "leave unchanged" in
// ChangeServiceConfig, so an empty text must not reach those calls as an empty string.
const wchar_t* TextOrNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

// The caller owns the returned handle and must close it; the callers here wrap it in a
// ScopedHandle at once. For the local computer the error text quotes an empty name.
SC_HANDLE OpenServiceManager(ErrorLocation location, const std::wstring& machine,
                             std::uint32_t access) {
  SC_HANDLE manager = Platform::OpenSCManager(TextOrNull(machine), nullptr, access);
  if (manager == nullptr) {
    throw MakeError(location, kServiceManagerOpenFailed, Msg::ServiceManagerOpenFailed, machine,
                    Platform::GetLastError());
  }
  return manager;
}

SC_HANDLE OpenServiceW(ErrorLocation location, SC_HANDLE manager, const std::wstring& name,
                       std::uint32_t access) {
  SC_HANDLE service = Platform::OpenService(manager, name.c_str(), access);
  if (service == nullptr) {
    throw MakeError(location, kServiceOpenFailed, Msg::ServiceOpenFailed, name,
                    Platform::GetLastError());
  }
  return service;
}

// The manager, then the service; the manager is closed again when the
// service cannot be opened.
class OpenedService {
 public:
  OpenedService(ErrorLocation location, const std::wstring& machine, const std::wstring& name,
                std::uint32_t access)
      : manager_(OpenServiceManager(location, machine, access)),
        service_(OpenServiceW(location, manager_.Get(), name, access)) {}
  SC_HANDLE Get() const noexcept { return service_.Get(); }

 private:
  // The order of these two members matters. The manager is opened first because opening the
  // service needs it, and destruction runs in reverse, closing the service before the manager.
  ScopedHandle manager_;
  ScopedHandle service_;
};

bool IsVistaOrLater() {
  return EnterpriseInstaller::WindowsDiscovering::IsVersionOrGreater({6, 0, 0, -1});
}

bool IsWindows81OrLater() {
  return EnterpriseInstaller::WindowsDiscovering::IsVersionOrGreater({6, 3, 0, -1});
}

// Builds the double-null-terminated list that the service functions expect: {"A", "B"} becomes
// A\0B\0\0. An empty list gives a lone terminator, but callers pass null instead in that case.
std::wstring MultiString(const std::vector<std::wstring>& names) {
  std::wstring text;
  for (const auto& name : names) {
    text += name;
    text += L'\0';
  }
  text += L'\0';
  return text;
}

// The reverse of MultiString: A\0B\0\0 gives {"A", "B"}. Reading ends at the first empty name or
// at the end of the text, so a list lacking its final terminators is still split completely.
std::vector<std::wstring> SplitMultiString(const std::wstring& text) {
  std::vector<std::wstring> names;
  std::size_t start = 0;
  while (start < text.size() && text[start] != L'\0') {
    std::size_t end = text.find(L'\0', start);
    if (end == std::wstring::npos) end = text.size();
    names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

Platform::SERVICE_STATUS_PROCESS GetStatus(ErrorLocation location, SC_HANDLE service,
                                           const std::wstring& name) {
  Platform::SERVICE_STATUS_PROCESS status{};
  std::uint32_t needed = 0;
  if (!Platform::QueryServiceStatusEx(service, Win32::SC_STATUS_PROCESS_INFO, &status,
                                      sizeof(status), &needed)) {
    throw MakeError(location, kServiceStatusQueryFailed, Msg::ServiceStatusQueryFailed, name,
                    Platform::GetLastError());
  }
  return status;
}

// The first call passes no buffer and is expected to fail with ERROR_INSUFFICIENT_BUFFER, leaving
// the size in needed. Any other outcome is thrown as a query failure. The second call then fetches
// the data with that size.
Platform::SERVICE_CONFIG2 GetConfig2(ErrorLocation location, SC_HANDLE service,
                                     std::uint32_t level, const std::wstring& name) {
  std::uint32_t needed = 0;
  if (Platform::QueryServiceConfig2(service, level, nullptr, 0, &needed) ||
      Platform::GetLastError() != Win32::ERROR_INSUFFICIENT_BUFFER) {
    throw MakeError(location, kServiceConfigQueryFailed, Msg::ServiceConfigQueryFailed, name,
                    Platform::GetLastError());
  }
  Platform::SERVICE_CONFIG2 info;
  if (!Platform::QueryServiceConfig2(service, level, &info, needed, &needed)) {
    throw MakeError(location, kServiceConfigQueryFailed, Msg::ServiceConfigQueryFailed, name,
                    Platform::GetLastError());
  }
  return info;
}

void ChangeConfig2(ErrorLocation location, SC_HANDLE service, std::uint32_t level,
                   const Platform::SERVICE_CONFIG2& info, const std::wstring& name) {
  if (!Platform::ChangeServiceConfig2(service, level, info)) {
    throw MakeError(location, kServiceConfigChangeFailed, Msg::ServiceConfigChangeFailed, name,
                    Platform::GetLastError());
  }
}

// Translates a ServiceConfig "not given" marker into the system's own. With notGiven 5, a start
// type of 5 becomes SERVICE_NO_CHANGE, while 2 is passed on as it is.
std::uint32_t OrNoChange(std::uint32_t value, std::uint32_t notGiven) {
  return value == notGiven ? Win32::SERVICE_NO_CHANGE : value;
}

}  // namespace

void SetServiceWaitSleepForTesting(ServiceWaitSleep sleep) noexcept { g_sleep = sleep; }

WindowsService::WindowsService(std::wstring serviceName, std::wstring machineName)
    : serviceName_(std::move(serviceName)), machineName_(std::move(machineName)) {}

// Works with config.name, not with the name this object was built with, and its creation error
// quotes config.name too. The later operations use serviceName_, so the two should agree if the
// same object is to manage the new service.
void WindowsService::Create(const ServiceConfig& config) {
  ScopedHandle manager(OpenServiceManager(COMMON_ERROR_LOCATION, machineName_, kWriteAccess));
  std::wstring account = config.account.empty() ? L"" : NormalizeServiceAccountName(config.account);
  std::wstring dependencies = MultiString(config.dependencies);
  std::uint32_t type = config.serviceType == kServiceTypeNotGiven ? Win32::SERVICE_WIN32_OWN_PROCESS
                                                                  : config.serviceType;
  std::uint32_t start = config.startType == kStartTypeNotGiven ? Win32::SERVICE_AUTO_START
                                                               : config.startType;
  std::uint32_t errorControl = config.errorControl == kErrorControlNotGiven
                                   ? Win32::SERVICE_ERROR_NORMAL
                                   : config.errorControl;
  // The handle is needed only to tell success from failure and is closed at the end of the scope.
  // The new service is not started here.
  ScopedHandle created(Platform::CreateService(
      manager.Get(), config.name.c_str(), config.displayName.c_str(), Win32::SERVICE_ALL_ACCESS,
      type, start, errorControl, config.binaryPath.c_str(), config.loadOrderGroup.c_str(), nullptr,
      config.dependencies.empty() ? nullptr : dependencies.c_str(), TextOrNull(account),
      config.password.c_str()));
  if (created.Get() == nullptr) {
    throw MakeError(COMMON_ERROR_LOCATION, kServiceCreateFailed, Msg::ServiceCreateFailed,
                    config.name, Platform::GetLastError());
  }
}

// Because empty values turn into null or SERVICE_NO_CHANGE, this method cannot clear a setting. An
// empty dependency list, for example, keeps the stored dependencies.
void WindowsService::SetConfig(const ServiceConfig& config) {
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kWriteAccess);
  std::wstring dependencies = MultiString(config.dependencies);
  if (!Platform::ChangeServiceConfig(
          opened.Get(), OrNoChange(config.serviceType, kServiceTypeNotGiven),
          OrNoChange(config.startType, kStartTypeNotGiven),
          OrNoChange(config.errorControl, kErrorControlNotGiven), TextOrNull(config.binaryPath),
          TextOrNull(config.loadOrderGroup), nullptr,
          config.dependencies.empty() ? nullptr : dependencies.c_str(), TextOrNull(config.account),
          TextOrNull(config.password), TextOrNull(config.displayName))) {
    throw MakeError(COMMON_ERROR_LOCATION, kServiceConfigChangeFailed,
                    Msg::ServiceConfigChangeFailed, serviceName_, Platform::GetLastError());
  }
}

ServiceConfig WindowsService::GetConfig() {
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kReadAccess);
  std::uint32_t needed = 0;
  // A size probe like the one in GetConfig2: only a failure with ERROR_INSUFFICIENT_BUFFER leads
  // on to the real query.
  if (Platform::QueryServiceConfig(opened.Get(), nullptr, 0, &needed) ||
      Platform::GetLastError() != Win32::ERROR_INSUFFICIENT_BUFFER) {
    throw MakeError(COMMON_ERROR_LOCATION, kServiceConfigQueryFailed,
                    Msg::ServiceConfigQueryFailed, serviceName_, Platform::GetLastError());
  }
  Platform::QUERY_SERVICE_CONFIG system;
  if (!Platform::QueryServiceConfig(opened.Get(), &system, needed, &needed)) {
    throw MakeError(COMMON_ERROR_LOCATION, kServiceConfigQueryFailed,
                    Msg::ServiceConfigQueryFailed, serviceName_, Platform::GetLastError());
  }
  ServiceConfig config;
  // The name comes from this object, as the queried structure is not asked for it. The password is
  // left unset, and SetConfig takes an empty password as "unchanged", so a configuration read here
  // can be edited and written back without replacing the password.
  config.name = serviceName_;
  config.serviceType = system.dwServiceType;
  config.startType = system.dwStartType;
  config.errorControl = system.dwErrorControl;
  config.binaryPath = system.lpBinaryPathName;
  config.loadOrderGroup = system.lpLoadOrderGroup;
  config.dependencies = SplitMultiString(system.lpDependencies);
  config.account = system.lpServiceStartName;
  config.displayName = system.lpDisplayName;
  return config;
}

void WindowsService::SetDescription(const std::wstring& description) {
  // Returns before any handle is opened, so an existing description cannot be removed this way.
  if (description.empty()) return;
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kWriteAccess);
  Platform::SERVICE_CONFIG2 info;
  info.lpDescription = description;
  ChangeConfig2(COMMON_ERROR_LOCATION, opened.Get(), Win32::SERVICE_CONFIG_DESCRIPTION, info,
                serviceName_);
}

std::wstring WindowsService::GetDescription() {
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kReadAccess);
  auto info = GetConfig2(COMMON_ERROR_LOCATION, opened.Get(), Win32::SERVICE_CONFIG_DESCRIPTION,
                         serviceName_);
  return info.lpDescription.value_or(L"");
}

void WindowsService::SetRecoveryPolicy(const std::shared_ptr<ServiceRecoveryPolicy>& policy) {
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kPolicyAccess);
  // A null policy is treated as a default one: no actions, a reset period of 0, an empty command
  // and the flag off. Passing null therefore resets the recovery settings instead of leaving them
  // alone.
  ServiceRecoveryPolicy none;
  const ServiceRecoveryPolicy& given = policy ? *policy : none;
  Platform::SERVICE_CONFIG2 info;
  info.dwResetPeriod = given.resetPeriod;
  info.lpCommand = given.command;
  for (const auto& [type, delay] : given.actions) info.lpsaActions.push_back({type, delay});
  // Windows ignores the reset period and keeps the stored actions when it gets no action array. A
  // single entry of type 0 (none) with delay 0 makes the write replace what was there.
  if (info.lpsaActions.empty()) info.lpsaActions.push_back({0, 0});
  ChangeConfig2(COMMON_ERROR_LOCATION, opened.Get(), Win32::SERVICE_CONFIG_FAILURE_ACTIONS, info,
                serviceName_);
  // The flag is a separate setting, written second. If this write throws, the actions written
  // above stay in effect.
  if (IsVistaOrLater()) {
    info.fFailureActionsOnNonCrashFailures = given.failureActionsOnNonCrashFailures;
    ChangeConfig2(COMMON_ERROR_LOCATION, opened.Get(), Win32::SERVICE_CONFIG_FAILURE_ACTIONS_FLAG,
                  info, serviceName_);
  }
}

// A policy stored with no actions by SetRecoveryPolicy can come back with one entry of type 0 and
// delay 0, so an empty list is not the only form of "nothing to do". Before Windows 6.0 the flag
// keeps its default of false.
std::shared_ptr<ServiceRecoveryPolicy> WindowsService::GetRecoveryPolicy() {
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kReadAccess);
  auto info = GetConfig2(COMMON_ERROR_LOCATION, opened.Get(),
                         Win32::SERVICE_CONFIG_FAILURE_ACTIONS, serviceName_);
  auto policy = std::make_shared<ServiceRecoveryPolicy>();
  policy->resetPeriod = info.dwResetPeriod;
  policy->command = info.lpCommand.value_or(L"");
  for (const auto& action : info.lpsaActions) policy->actions.emplace_back(action.Type, action.Delay);
  if (IsVistaOrLater()) {
    policy->failureActionsOnNonCrashFailures =
        GetConfig2(COMMON_ERROR_LOCATION, opened.Get(), Win32::SERVICE_CONFIG_FAILURE_ACTIONS_FLAG,
                   serviceName_)
            .fFailureActionsOnNonCrashFailures;
  }
  return policy;
}

// The result tells whether the system supports the setting, not its new value: turning the delay
// off also returns true. A failed change throws.
bool WindowsService::SetDelayedAutoStart(bool delayed) {
  if (!IsVistaOrLater()) return false;
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kWriteAccess);
  Platform::SERVICE_CONFIG2 info;
  info.fDelayedAutostart = delayed;
  ChangeConfig2(COMMON_ERROR_LOCATION, opened.Get(), Win32::SERVICE_CONFIG_DELAYED_AUTO_START_INFO,
                info, serviceName_);
  return true;
}

bool WindowsService::IsDelayedAutoStart() {
  // False covers both an unsupported system and a service without the delay.
  if (!IsVistaOrLater()) return false;
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kReadAccess);
  return GetConfig2(COMMON_ERROR_LOCATION, opened.Get(),
                    Win32::SERVICE_CONFIG_DELAYED_AUTO_START_INFO, serviceName_)
      .fDelayedAutostart;
}

bool WindowsService::SetLaunchProtected() {
  if (!IsWindows81OrLater()) return false;
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kWriteAccess);
  Platform::SERVICE_CONFIG2 info;
  info.dwLaunchProtected = Win32::SERVICE_LAUNCH_PROTECTED_ANTIMALWARE_LIGHT;
  ChangeConfig2(COMMON_ERROR_LOCATION, opened.Get(), Win32::SERVICE_CONFIG_LAUNCH_PROTECTED, info,
                serviceName_);
  return true;
}

// Only the anti-malware light level counts, so a service with another protection level gives
// false.
bool WindowsService::IsLaunchProtected() {
  if (!IsWindows81OrLater()) return false;
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kReadAccess);
  return GetConfig2(COMMON_ERROR_LOCATION, opened.Get(), Win32::SERVICE_CONFIG_LAUNCH_PROTECTED,
                    serviceName_)
             .dwLaunchProtected == Win32::SERVICE_LAUNCH_PROTECTED_ANTIMALWARE_LIGHT;
}

void WindowsService::Delete() {
  ScopedHandle manager(OpenServiceManager(COMMON_ERROR_LOCATION, machineName_, Win32::GENERIC_ALL));
  // The service is opened for DELETE alone, and this method does not stop it first. Windows only
  // marks a service for deletion and removes it once it has stopped and its open handles are
  // closed.
  ScopedHandle service(OpenServiceW(COMMON_ERROR_LOCATION, manager.Get(), serviceName_, Win32::DELETE));
  if (!Platform::DeleteService(service.Get())) {
    throw MakeError(COMMON_ERROR_LOCATION, kServiceDeleteFailed, Msg::ServiceDeleteFailed,
                    serviceName_, Platform::GetLastError());
  }
}

void WindowsService::Start() {
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kControlAccess);
  if (!Platform::StartService(opened.Get(), 0, nullptr)) {
    // Saved at once because the code is needed twice, for the comparison and for the error.
    std::uint32_t error = Platform::GetLastError();
    if (error == Win32::ERROR_SERVICE_ALREADY_RUNNING) return;
    throw MakeError(COMMON_ERROR_LOCATION, kServiceStartFailed, Msg::ServiceStartFailed,
                    serviceName_, error);
  }
  // StartService returns before the service is ready, so success is known only after the wait. The
  // result is 0, the service's exit code or the timeout code, and it becomes the cause of the
  // error.
  std::uint32_t result =
      WaitForStatus(opened.Get(), Win32::SERVICE_START_PENDING, Win32::SERVICE_RUNNING);
  if (result != 0) {
    throw MakeError(COMMON_ERROR_LOCATION, kServiceStatusWaitFailed, Msg::ServiceStatusWaitFailed,
                    serviceName_, result);
  }
}

void WindowsService::Stop() {
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kControlAccess);
  auto status = GetStatus(COMMON_ERROR_LOCATION, opened.Get(), serviceName_);
  if (status.dwCurrentState == Win32::SERVICE_STOPPED) return;
  // A stop already under way is only waited for: the service takes no
  // second stop control while it is stopping.
  if (status.dwCurrentState != Win32::SERVICE_STOP_PENDING) {
    // Windows refuses to stop a service while running services depend on it. Each nested Stop
    // waits until its service has stopped and handles its own dependents first. If one throws, no
    // stop control is sent to this service.
    for (const auto& dependent : GetDependencies(Win32::SERVICE_ACTIVE)) {
      WindowsService(dependent, machineName_).Stop();
    }
    Platform::SERVICE_STATUS controlStatus;
    if (!Platform::ControlService(opened.Get(), Win32::SERVICE_CONTROL_STOP, controlStatus)) {
      throw MakeError(COMMON_ERROR_LOCATION, kServiceStopFailed, Msg::ServiceStopFailed,
                      serviceName_, Platform::GetLastError());
    }
  }
  std::uint32_t result =
      WaitForStatus(opened.Get(), Win32::SERVICE_STOP_PENDING, Win32::SERVICE_STOPPED);
  if (result != 0) {
    throw MakeError(COMMON_ERROR_LOCATION, kServiceStatusWaitFailed, Msg::ServiceStatusWaitFailed,
                    serviceName_, result);
  }
}

// False does not prove that the service is absent: denied access or an unreachable machine raises
// the same error type and ends here as well.
bool WindowsService::Exists() {
  try {
    OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kReadAccess);
    return true;
  } catch (const Common::Error&) {
    return false;
  }
}

bool WindowsService::IsStopped() {
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kReadAccess);
  return GetStatus(COMMON_ERROR_LOCATION, opened.Get(), serviceName_).dwCurrentState ==
         Win32::SERVICE_STOPPED;
}

// Reflects the controls the service accepts at this moment. The set can change with its state, so
// the answer may be outdated by the time Stop is called.
bool WindowsService::CanStop() {
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kReadAccess);
  return (GetStatus(COMMON_ERROR_LOCATION, opened.Get(), serviceName_).dwControlsAccepted &
          Win32::SERVICE_ACCEPT_STOP) != 0;
}

std::uint32_t WindowsService::GetProcessId() {
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kReadAccess);
  return GetStatus(COMMON_ERROR_LOCATION, opened.Get(), serviceName_).dwProcessId;
}

// Despite the name, this lists the services that depend on this one, not those it needs.
std::vector<std::wstring> WindowsService::GetDependencies(std::uint32_t stateFilter) {
  OpenedService opened(COMMON_ERROR_LOCATION, machineName_, serviceName_, kReadAccess);
  std::uint32_t needed = 0;
  std::uint32_t count = 0;
  // Success without a buffer means there was nothing to return, hence the empty list. Existing
  // dependents make this call fail with ERROR_MORE_DATA and set the needed size.
  if (Platform::EnumDependentServices(opened.Get(), stateFilter, nullptr, 0, &needed, &count)) {
    return {};
  }
  if (Platform::GetLastError() != Win32::ERROR_MORE_DATA) {
    throw MakeError(COMMON_ERROR_LOCATION, kServiceDependentsQueryFailed,
                    Msg::ServiceDependentsQueryFailed, serviceName_, Platform::GetLastError());
  }
  std::vector<Platform::ENUM_SERVICE_STATUS> services;
  // The list can grow between the two calls. The size is then too small, and the call fails and
  // throws instead of returning part of the list.
  if (!Platform::EnumDependentServices(opened.Get(), stateFilter, &services, needed, &needed,
                                       &count)) {
    throw MakeError(COMMON_ERROR_LOCATION, kServiceDependentsQueryFailed,
                    Msg::ServiceDependentsQueryFailed, serviceName_, Platform::GetLastError());
  }
  std::vector<std::wstring> names;
  for (const auto& service : services) names.push_back(service.lpServiceName);
  return names;
}

// The handle must allow status queries. GetStatus throws on a failed query, so the return value
// reports only the service's own outcome or the timeout.
std::uint32_t WindowsService::WaitForStatus(SC_HANDLE service, std::uint32_t pendingState,
                                            std::uint32_t targetState) {
  std::uint32_t lastCheckPoint = 0;
  std::uint32_t lastTick = 0;
  for (bool first = true;; first = false) {
    auto status = GetStatus(COMMON_ERROR_LOCATION, service, serviceName_);
    // Tested before the exit code, so a service that reaches the target counts as a success even
    // if it reports an error code.
    if (status.dwCurrentState == targetState) return 0;
    // A state that is neither pending nor the target fails at once only with a nonzero exit code.
    // With exit code 0 polling goes on until the timeout, as when a starting service stops without
    // reporting an error.
    if (status.dwCurrentState != pendingState && status.dwWin32ExitCode != 0) {
      return status.dwWin32ExitCode;
    }
    std::uint32_t hint = status.dwWaitHint == 0 ? kDefaultWaitHint : status.dwWaitHint;
    // The clock restarts only when the check point rises, so a slow service may take any total
    // time while it reports progress. The unsigned subtraction below survives the tick counter's
    // wrap: from 0xFFFFFF00 to 0x100 gives 0x200, or 512 ms.
    if (first || status.dwCheckPoint > lastCheckPoint) {
      lastCheckPoint = status.dwCheckPoint;
      lastTick = Platform::GetTickCount();
    } else if (static_cast<std::uint32_t>(Platform::GetTickCount() - lastTick) > hint) {
      return Win32::ERROR_SERVICE_REQUEST_TIMEOUT;
    }
    // Keeps polls between 1 and 10 seconds apart: a hint of 0 sleeps 1000 ms, 4000 sleeps 4000 and
    // 30000 sleeps 10000. The raw hint is used here, not the 30-second default.
    SleepBetweenPolls(std::clamp<std::uint32_t>(status.dwWaitHint, 1000, 10000));
  }
}

}  // namespace ServiceSupp
