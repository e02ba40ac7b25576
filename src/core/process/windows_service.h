#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/service_manager.h"

// One Windows service of the local or a remote computer's Service Control
// Manager. Every operation opens the manager and the service with the access
// it needs and closes both before it returns, also when it raises. Failures
// raise Common::Error of module 0x02BE whose text quotes the service name
// (the machine name for 0x02BE0001) and whose cause is the Windows error.
namespace ServiceSupp {

inline constexpr std::uint32_t kServiceManagerOpenFailed = 0x02BE0001;
inline constexpr std::uint32_t kServiceOpenFailed = 0x02BE0002;
inline constexpr std::uint32_t kServiceStatusQueryFailed = 0x02BE0003;
inline constexpr std::uint32_t kServiceCreateFailed = 0x02BE0004;
inline constexpr std::uint32_t kServiceDeleteFailed = 0x02BE0005;
inline constexpr std::uint32_t kServiceStartFailed = 0x02BE0006;
inline constexpr std::uint32_t kServiceStatusWaitFailed = 0x02BE0007;
inline constexpr std::uint32_t kServiceDependentsQueryFailed = 0x02BE0008;
inline constexpr std::uint32_t kServiceStopFailed = 0x02BE0009;
inline constexpr std::uint32_t kServiceConfigQueryFailed = 0x02BE000A;
inline constexpr std::uint32_t kServiceConfigChangeFailed = 0x02BE000B;

// Values that mean "not given" in a ServiceConfig.
inline constexpr std::uint32_t kServiceTypeNotGiven = 257;
inline constexpr std::uint32_t kStartTypeNotGiven = 5;
inline constexpr std::uint32_t kErrorControlNotGiven = 4;

struct ServiceConfig {
  std::wstring name;
  std::uint32_t serviceType = kServiceTypeNotGiven;
  std::uint32_t startType = kStartTypeNotGiven;
  std::uint32_t errorControl = kErrorControlNotGiven;
  std::wstring binaryPath;
  std::wstring loadOrderGroup;
  std::vector<std::wstring> dependencies;
  std::wstring account;
  std::wstring password;
  std::wstring displayName;
};

struct ServiceRecoveryPolicy {
  // (action type: 0 none, 1 restart, 2 reboot, 3 run the command; delay in ms)
  std::vector<std::pair<std::int32_t, std::uint32_t>> actions;
  std::uint32_t resetPeriod = 0;  // seconds
  std::wstring command;
  bool failureActionsOnNonCrashFailures = false;
};

class Service {
 public:
  virtual ~Service() = default;
  Service() = default;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  virtual void Create(const ServiceConfig& config) = 0;
  virtual void SetConfig(const ServiceConfig& config) = 0;
  virtual ServiceConfig GetConfig() = 0;
  virtual void SetDescription(const std::wstring& description) = 0;
  virtual std::wstring GetDescription() = 0;
  virtual void SetRecoveryPolicy(const std::shared_ptr<ServiceRecoveryPolicy>& policy) = 0;
  virtual std::shared_ptr<ServiceRecoveryPolicy> GetRecoveryPolicy() = 0;
  virtual bool SetDelayedAutoStart(bool delayed) = 0;
  virtual bool IsDelayedAutoStart() = 0;
  virtual bool SetLaunchProtected() = 0;
  virtual bool IsLaunchProtected() = 0;
  virtual void Delete() = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool Exists() = 0;
  virtual bool IsStopped() = 0;
  virtual bool CanStop() = 0;
  virtual std::uint32_t GetProcessId() = 0;
};

class WindowsService : public Service {
 public:
  // An empty machine name is the local computer.
  explicit WindowsService(std::wstring serviceName, std::wstring machineName = L"");

  // Normalizes the account, fills in the values not given (own process,
  // automatic start, normal error control) and creates the service.
  void Create(const ServiceConfig& config) override;
  // Not-given values and empty texts or lists are left unchanged; the name
  // is not used.
  void SetConfig(const ServiceConfig& config) override;
  // The system's values; the password is always empty.
  ServiceConfig GetConfig() override;
  // An empty description does nothing.
  void SetDescription(const std::wstring& description) override;
  std::wstring GetDescription() override;
  void SetRecoveryPolicy(const std::shared_ptr<ServiceRecoveryPolicy>& policy) override;
  std::shared_ptr<ServiceRecoveryPolicy> GetRecoveryPolicy() override;
  // False (and nothing done) before Windows 6.0.
  bool SetDelayedAutoStart(bool delayed) override;
  bool IsDelayedAutoStart() override;
  // Anti-malware light protection; false (and nothing done) before Windows 6.3.
  bool SetLaunchProtected() override;
  bool IsLaunchProtected() override;
  void Delete() override;
  // Starts and waits until running; an already running service is fine.
  void Start() override;
  // Stops the active dependents first, then the service, and waits until
  // stopped; a stopped service is left alone.
  void Stop() override;
  // False, without raising, when the manager or the service cannot be opened.
  bool Exists() override;
  bool IsStopped() override;
  bool CanStop() override;
  std::uint32_t GetProcessId() override;

  // Active (1), inactive (2) or all (3) services depending on this one, in
  // the order they must be stopped.
  std::vector<std::wstring> GetDependencies(std::uint32_t stateFilter);

  // Waits until the service leaves pendingState for targetState: 0 when it
  // got there, else the service's exit code or ERROR_SERVICE_REQUEST_TIMEOUT
  // when its check point stops advancing for longer than its wait hint.
  std::uint32_t WaitForStatus(Platform::SC_HANDLE service, std::uint32_t pendingState,
                              std::uint32_t targetState);

  const std::wstring& Name() const noexcept { return serviceName_; }

 private:
  std::wstring serviceName_;
  std::wstring machineName_;
};

// Replaces the sleep between status polls (tests advance a fake clock);
// null restores the real sleep.
using ServiceWaitSleep = void (*)(std::uint32_t milliseconds);
void SetServiceWaitSleepForTesting(ServiceWaitSleep sleep) noexcept;

}  // namespace ServiceSupp
