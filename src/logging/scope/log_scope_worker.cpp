#include "logging/scope/log_scope_worker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "logging/record/thread_wrapper.h"

namespace Logging::LogScopeWorker {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(100);

struct Worker {
  std::vector<LogScopeClient*> clients;
  ThreadRecord* thread = nullptr;
  bool stop = false;
  std::uint64_t passes = 0;
};

std::mutex gLock;
// Outside the lock, so that a back end can wake the worker while a pause
// holds it; a wake that slips between the check and the wait costs at most
// one interval.
std::atomic<bool> gWoken{false};
std::condition_variable gWake;
std::condition_variable gPassDone;
Worker* gWorker = nullptr;

void Run(void* argument) {
  auto* worker = static_cast<Worker*>(argument);
  std::unique_lock<std::mutex> hold(gLock);
  while (!worker->stop) {
    const bool timedOut = !gWake.wait_for(hold, kInterval, [worker] { return gWoken || worker->stop; });
    gWoken = false;
    if (worker->stop) break;
    for (auto it = worker->clients.begin(); it != worker->clients.end();) {
      if ((*it)->Service(timedOut)) {
        ++it;
      } else {
        (*it)->Finish();
        it = worker->clients.erase(it);
      }
    }
    ++worker->passes;
    gPassDone.notify_all();
  }
  gPassDone.notify_all();
}

}  // namespace

bool Register(LogScopeClient* client) {
  std::lock_guard<std::mutex> hold(gLock);
  if (gWorker == nullptr) {
    auto* worker = new Worker;
    worker->thread = StartThread(&Run, worker);
    if (worker->thread == nullptr) {
      delete worker;
      return false;
    }
    gWorker = worker;
  }
  gWorker->clients.push_back(client);
  return true;
}

void Wake() {
  gWoken = true;
  gWake.notify_all();
}

PauseScope::PauseScope() { gLock.lock(); }
PauseScope::~PauseScope() { gLock.unlock(); }

void StopIfIdle() {
  Worker* idle = nullptr;
  {
    std::lock_guard<std::mutex> hold(gLock);
    if (gWorker == nullptr || !gWorker->clients.empty()) return;
    idle = gWorker;
    gWorker = nullptr;
    // Set under the lock so that the worker cannot miss it between its
    // check and its wait.
    idle->stop = true;
  }
  gWake.notify_all();
  JoinThread(idle->thread);
  delete idle;
}

bool WaitForPass() {
  std::unique_lock<std::mutex> hold(gLock);
  if (gWorker == nullptr) return false;
  Worker* worker = gWorker;
  // The worker holds the lock for a whole pass, so none is under way now.
  const std::uint64_t target = worker->passes + 1;
  gPassDone.wait(hold, [worker, target] { return gWorker != worker || worker->passes >= target; });
  return gWorker == worker;
}

}  // namespace Logging::LogScopeWorker
