#pragma once
#include <functional>

#include "installer/domain/retry/query_retry.h"
#include "platform/window/window_types.h"

// The retry policies the wizard gives to the internet-connection check and to
// the WMI service check. Each logs the failure, then asks on the UI thread
// through the wizard's WM_USER+11 request while the check's worker waits.
// Neither counts anything: a step is retried as often as the user says so.
// The key is not used.
namespace OrvaInstaller {

// Installation files missing on the server (0x1760009): no retry, no
// question. A damaged configuration (0x1760008, 0x1760021): a message titled
// with the error's text that says what to do, no retry. Anything else: the
// deepest cause's text and that some components will be missing, RETRY or
// CONTINUE; only RETRY retries.
class NoInternetConnectionDialog final : public EnterpriseInstaller::QueryRetry {
 public:
  // `hostWindow` answers the wizard's host window at the time of asking.
  explicit NoInternetConnectionDialog(std::function<Platform::HWND()> hostWindow);
  bool Retry(const std::string& key, const Common::Error& error) override;

 private:
  std::function<Platform::HWND()> hostWindow_;
};

// RETRY, IGNORE or CANCEL under "Windows Management Instrumentation (WMI)
// issue": RETRY retries, IGNORE and a closed dialog do not, CANCEL raises
// the cancellation 0x627539 ("Canceled") on the calling thread.
class NoWmiServiceDialog final : public EnterpriseInstaller::QueryRetry {
 public:
  explicit NoWmiServiceDialog(std::function<Platform::HWND()> hostWindow);
  bool Retry(const std::string& key, const Common::Error& error) override;

 private:
  std::function<Platform::HWND()> hostWindow_;
};

}  // namespace OrvaInstaller
