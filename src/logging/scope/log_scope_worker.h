#pragma once

// The one thread that serves every log-scope back end of the process: it
// wakes when asked or every 100 ms, lets each registered back end write its
// queue, and drops the back ends that are stopping.

#include <cstdint>

namespace Logging {

// What the worker calls on each registered back end.
class LogScopeClient {
 public:
  virtual ~LogScopeClient() = default;
  // False when the client is stopping and is to be dropped.
  virtual bool Service(bool timedOut) = 0;
  // The last call before the client is dropped.
  virtual void Finish() = 0;
};

namespace LogScopeWorker {

// Adds the client, starting the worker when none runs; false when the
// worker's thread could not be started.
bool Register(LogScopeClient* client);
void Wake();
// Ends the worker once no client is registered any more.
void StopIfIdle();
// Keeps the worker from starting a pass while it exists (the worker's lock);
// no other worker operation may run on the same thread meanwhile.
class PauseScope {
 public:
  PauseScope();
  ~PauseScope();
  PauseScope(const PauseScope&) = delete;
  PauseScope& operator=(const PauseScope&) = delete;
};

// Waits until the worker has completed a whole pass over its clients that
// began after this call; false when no worker runs.
bool WaitForPass();

}  // namespace LogScopeWorker
}  // namespace Logging
