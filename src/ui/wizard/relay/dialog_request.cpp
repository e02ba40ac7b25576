/*
 * Carries dialog requests between threads through one table for the whole process. RequestDialog
 * stores a request, hands its id to the host window and waits until the request is done.
 * AnswerDialogRequest looks the id up, runs the dialog and finishes the request, while
 * ReleaseDialogRequests finishes a host's requests without a dialog. The table's mutex guards the
 * entries and their results, and one condition variable wakes the senders.
 */
#include "ui/wizard/relay/dialog_request.h"

#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <set>

#include "platform/threading/thread.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"

namespace OrvaInstaller {

namespace {

// Held through shared_ptr by the sender and the answerer: when a release comes while the dialog
// runs, the sender erases its entry and returns, and the answerer still has its own copy to
// finish.
struct PendingDialogRequest {
  DialogFactory factory;
  Platform::HWND host = nullptr;
  bool done = false;
  std::intptr_t answer = 0;
  std::exception_ptr failure;
};

// The requests still waiting, by id, and the hosts that answer no more.
// Window handles are never reused, so a released host stays released.
struct DialogRequestTable {
  std::mutex mutex;
  std::condition_variable answered;
  std::uintptr_t nextId = 1;
  std::map<std::uintptr_t, std::shared_ptr<PendingDialogRequest>> waiting;
  std::set<Platform::HWND> released;
};

DialogRequestTable& DialogRequests() {
  static DialogRequestTable table;
  return table;
}

// Under the table's lock.
void FinishDialogRequest(PendingDialogRequest& request, std::intptr_t answer, std::exception_ptr failure) {
  // The first result stays. If a release has answered 0 and the user then presses a button, that
  // late answer is dropped.
  if (request.done) return;
  request.answer = answer;
  request.failure = std::move(failure);
  request.done = true;
}

}  // namespace

std::intptr_t RequestDialog(Platform::HWND host, std::uint32_t message, DialogFactory factory) {
  DialogRequestTable& table = DialogRequests();
  auto request = std::make_shared<PendingDialogRequest>();
  request->factory = std::move(factory);
  request->host = host;
  std::uintptr_t id = 0;
  {
    std::lock_guard lock(table.mutex);
    // Tested under the same lock as the insertion below, so a release either finds this request in
    // the table or is seen here; none can slip between the two and wait for ever.
    if (table.released.count(host)) return 0;
    id = table.nextId++;
    table.waiting.emplace(id, request);
  }
  // Delivered without the lock: on the host's own thread SendMessageW runs AnswerDialogRequest
  // before it returns, and that takes the same mutex, which is not recursive.
  bool delivered = true;
  if (Platform::GetWindowThreadId(host) == Platform::GetCurrentThreadId()) {
    Platform::SendMessageW(host, message, id, kAskedOnHostThread);
  } else {
    delivered = Platform::PostMessageW(host, message, id, 0);
  }
  std::unique_lock lock(table.mutex);
  // A window of this thread that does not answer requests returned already.
  if (!delivered || Platform::GetWindowThreadId(host) == Platform::GetCurrentThreadId()) {
    FinishDialogRequest(*request, 0, nullptr);
  }
  table.answered.wait(lock, [&] { return request->done; });
  table.waiting.erase(id);
  lock.unlock();
  // The result can be read without the lock, since a finished request is not changed again.
  if (request->failure) std::rethrow_exception(request->failure);
  return request->answer;
}

Platform::LRESULT AnswerDialogRequest(Platform::WPARAM wParam, const DialogRunner& run) noexcept {
  DialogRequestTable& table = DialogRequests();
  std::shared_ptr<PendingDialogRequest> request;
  {
    std::lock_guard lock(table.mutex);
    auto found = table.waiting.find(static_cast<std::uintptr_t>(wParam));
    if (found == table.waiting.end() || found->second->done) return 0;
    request = found->second;
  }
  // The lock is not held while the dialog runs, as its modal loop may bring in further requests
  // that need the table.
  std::intptr_t answer = 0;
  std::exception_ptr failure;
  try {
    const std::shared_ptr<BaseDialog> dialog = request->factory();  // an empty one throws bad_function_call
    if (!dialog) throw std::bad_function_call();
    answer = run(*dialog);
  } catch (...) {
    failure = std::current_exception();
    answer = 0;
  }
  {
    std::lock_guard lock(table.mutex);
    FinishDialogRequest(*request, answer, std::move(failure));
  }
  table.answered.notify_all();
  return static_cast<Platform::LRESULT>(answer);
}

void ReleaseDialogRequests(Platform::HWND host) {
  DialogRequestTable& table = DialogRequests();
  {
    std::lock_guard lock(table.mutex);
    // The entries are finished but not erased here; each sender removes its own when it wakes.
    table.released.insert(host);
    for (auto& [id, request] : table.waiting) {
      if (request->host == host) FinishDialogRequest(*request, 0, nullptr);
    }
  }
  table.answered.notify_all();
}

}  // namespace OrvaInstaller
