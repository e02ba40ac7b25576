/*
 * Answers whether this Windows can host Hyper-V and whether the role is installed. IsHyperVPresent
 * reduces IsHyperVInstalled to a yes or no, and that picks the optional-feature or the
 * server-feature query by system version. Both queries run through the replaceable g_query; only
 * the optional-feature one is retried, pausing through the replaceable g_sleep.
 */
#include "discovery/hyperv/hyperv_detection.h"

#include <chrono>
#include <optional>
#include <random>

#include "core/error/trace.h"
#include "core/system/windows_version.h"
#include "core/system/wmi.h"
#include "core/system/wmi_condition.h"
#include "core/threading/call_cancellation.h"
#include "discovery/common/error_makers.h"

namespace {

using DedIzeriz::ChainErrors;
using DedIzeriz::MakeSystemError;
using EnterpriseInstaller::WindowsDiscovering::IsVersionOrGreater;

constexpr int kOptionalFeatureAttempts = 10;
constexpr std::uint32_t kErrorCancelled = 1223;  // ERROR_CANCELLED

// Ended early by a stop of the calling thread's call.
void PauseForRetry(std::uint32_t milliseconds) {
  Common::PauseUnlessCallCancelled(std::chrono::milliseconds(milliseconds));
}

// Both hooks are process-wide and changed without a lock, so they should be set before any
// detection runs.
void (*g_sleep)(std::uint32_t) = &PauseForRetry;
WmiQueryFunction g_query = &ExecuteWmiQuery;

}  // namespace

void SetWmiRetrySleepForTesting(void (*sleep)(std::uint32_t)) { g_sleep = sleep != nullptr ? sleep : &PauseForRetry; }

void SetWmiQueryForTesting(WmiQueryFunction query) { g_query = query != nullptr ? query : &ExecuteWmiQuery; }

bool IsServerOperatingSystem() {
  // The test asks whether the product type equals workstation and negates the answer, which makes
  // domain controllers count as servers too.
  Platform::OSVERSIONINFOEX info;
  info.wProductType = Platform::Win32::VER_NT_WORKSTATION;
  const std::uint64_t mask =
      Platform::VerSetConditionMask(0, Platform::Win32::VER_PRODUCT_TYPE, Platform::Win32::VER_EQUAL);
  return !Platform::VerifyVersionInfo(info, Platform::Win32::VER_PRODUCT_TYPE, mask);
}

bool IsHyperVSupportedWindowsVersion() {
  // From 6.2 on, workstations pass as well. A 6.1 workstation fails here and at the server test
  // below, while a 6.1 server passes there.
  if (IsVersionOrGreater({6, 2, 0, -1})) return true;
  return IsServerOperatingSystem() && IsVersionOrGreater({6, 0, 0, -1});
}

bool ExecuteWmiQuery(const std::wstring& className, const std::wstring& condition, const std::wstring& property,
                     std::wstring& value) {
  Windows::WbemServicesRef services;
  if (Common::Error e = Windows::InitializeWMIServiceProvider(L"", L"", L"", L"root\\cimv2", services); e.IsSet())
    throw e;
  Windows::WMIClass wmiClass(services, className);
  const std::unique_ptr<Windows::WmiIterator> results = wmiClass.Select(condition);
  std::shared_ptr<Platform::WbemObject> object;
  // Without a matching object the answer is false and value stays as it was.
  if (!results || !results->Next(object)) return false;
  std::optional<std::wstring> text;
  if (Common::Error e = Windows::WmiInstance(object).GetProperty(property, text); e.IsSet()) throw e;
  // An object whose property holds no value still counts as found, with an empty text.
  value = text.value_or(L"");
  return true;
}

// Only a raised Common::Error leads to another attempt; a false answer means not installed and
// returns at once.
bool IsOptionalFeatureInstalled(const std::wstring& name, std::wstring& caption) {
  const std::wstring condition = Windows::WqlAnd(L"InstallState = 1", Windows::WqlEquals(L"Name", name));
  for (int attempt = 1;; ++attempt) {
    try {
      return g_query(L"Win32_OptionalFeature", condition, L"Caption", caption);
    } catch (const Common::Error& e) {
      Common::TraceText(1, e);
      // The tenth failure leaves without a pause, so there are at most nine pauses.
      if (attempt == kOptionalFeatureAttempts) throw;
      g_sleep(GetRandomizedDelay(5, 2));
      // Asked after the pause because a stop cuts the real pause short; without this check the
      // loop would go on to query again.
      if (Common::IsCallCancelled()) throw ChainErrors(MakeSystemError(COMMON_ERROR_LOCATION, kErrorCancelled), e);
    }
  }
}

// A single attempt. The id goes into the condition unquoted, so it has to be a number such as 20.
bool IsServerFeatureInstalled(const std::wstring& id, std::wstring& name) {
  return g_query(L"Win32_ServerFeature", L"ID = " + id, L"Name", name);
}

Common::Error IsHyperVInstalled(bool& installed) {
  try {
    std::wstring text;
    // The caption or name that the query also delivers is not needed here. Assigning only after
    // the call has returned keeps installed unchanged when it raises.
    installed = IsVersionOrGreater({6, 1, 0, -1}) ? IsOptionalFeatureInstalled(L"Microsoft-Hyper-V", text)
                                                  : IsServerFeatureInstalled(L"20", text);
    return Common::Error();
  } catch (const Common::Error& e) {
    return e;
  }
}

bool IsHyperVPresent() { return IsHyperVPresent(IsHyperVInstalled); }

bool IsHyperVPresent(const std::function<Common::Error(bool& installed)>& isInstalled) {
  bool installed = false;
  if (const Common::Error error = isInstalled(installed); error.IsSet()) {
    Common::TraceText(4, error);
    return false;
  }
  return installed;
}

// For 5 seconds and divisor 2, base is 5000 and half is 5000 / 2 / 2 = 1250, so the result lies
// between 3750 and 6250 milliseconds. Divisor 0 makes half 0 and the delay exactly base.
std::uint32_t GetRandomizedDelay(std::uint32_t seconds, std::uint32_t divisor) {
  const std::uint32_t base = seconds * 1000;
  const std::uint32_t half = divisor == 0 ? 0 : base / divisor / 2;
  std::mt19937 generator(std::random_device{}());
  return std::uniform_int_distribution<std::uint32_t>(base - half, base + half)(generator);
}
