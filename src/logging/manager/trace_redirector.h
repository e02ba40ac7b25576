#pragma once

// An optional back end that receives a copy of every self-diagnostic trace.
// A count keeps it alive while a trace is handed to it; the owner's own
// reference is one unit of the count.

#include <cstdint>
#include <memory>
#include <mutex>

namespace Logging {

class Backend;

class TraceRedirector {
 public:
  TraceRedirector() = default;
  ~TraceRedirector();
  TraceRedirector(const TraceRedirector&) = delete;
  TraceRedirector& operator=(const TraceRedirector&) = delete;

  // The back end with one more use, or null when none is installed.
  Backend* Acquire();
  // Ends one use; the last one destroys the back end, outside the lock.
  void Release();

  // Installs a back end (the owner's use) in place of none; false when one
  // is installed already.
  bool InstallRedirector(std::unique_ptr<Backend> backend);
  // Ends the owner's use.
  void UninstallRedirector() { Release(); }

 private:
  std::mutex lock_;
  std::unique_ptr<Backend> backend_;
  std::int32_t usage_ = 0;
};

}  // namespace Logging
