#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/error/error.h"

// Whether this Windows can host the agent for Hyper-V and whether the
// Hyper-V role is installed, asked of WMI and the system version only.

// Windows 6.2 or later, or a server edition of 6.0 or later.
bool IsHyperVSupportedWindowsVersion();

// The optional feature "Microsoft-Hyper-V" installed (6.1 and later), or the
// server feature 20 (before). Never raises: a failure comes back as the error
// and leaves installed untouched.
Common::Error IsHyperVInstalled(bool& installed);

// IsHyperVInstalled for callers that need a yes or no: a failed query is
// traced at level 4 and counts as Hyper-V absent.
bool IsHyperVPresent();
// The same over another installed-test (a machine's own query seam).
bool IsHyperVPresent(const std::function<Common::Error(bool& installed)>& isInstalled);

// Up to 10 attempts, with a randomized pause between them; raises the last
// failure. The pause waits on the calling thread's call token
// (core/threading/call_cancellation.h): a stop ends it at once, and the
// detection with "A system error." (0x15D0038) of ERROR_CANCELLED over the
// last failure.
bool IsOptionalFeatureInstalled(const std::wstring& name, std::wstring& caption);
bool IsServerFeatureInstalled(const std::wstring& id, std::wstring& name);

// The first object of "SELECT * FROM className WHERE condition": its property
// goes to value and the answer is true. Raises the WMI layer's errors.
bool ExecuteWmiQuery(const std::wstring& className, const std::wstring& condition, const std::wstring& property,
                     std::wstring& value);

// Servers and domain controllers.
bool IsServerOperatingSystem();

// Uniform in [seconds*1000 - half, seconds*1000 + half], half = seconds*1000/divisor/2.
std::uint32_t GetRandomizedDelay(std::uint32_t seconds, std::uint32_t divisor);

// Replace the pause between WMI attempts and the WMI query of the feature
// tests; null restores the real ones. A stop still ends the detection after
// a replaced pause.
void SetWmiRetrySleepForTesting(void (*sleep)(std::uint32_t milliseconds));
using WmiQueryFunction = bool (*)(const std::wstring& className, const std::wstring& condition,
                                  const std::wstring& property, std::wstring& value);
void SetWmiQueryForTesting(WmiQueryFunction query);
