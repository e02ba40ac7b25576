/*
 * Records what an operation runner does to its operations, helper, window and callback, so a test
 * can compare it with an expected list. Operations, helper and callback write short entries into a
 * Journal they hold by reference; one shared by all puts calls from different threads in a single
 * order, and it must outlive them. The helper's end calls journal first and then set `ended`, so a
 * test waiting on that event finds the final entry in place.
 */
#pragma once

// Operations that run a scripted body and a batch helper, progress window and
// outcome callback that record every call, for the operation-runner tests.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/threading/event.h"
#include "installer/framework/operations/batch_operation.h"
#include "installer/framework/operations/operation_callback.h"

namespace OperationsTest {

using EnterpriseInstaller::OperationHandler;
using EnterpriseInstaller::OperationList;
using EnterpriseInstaller::OperationPtr;
using EnterpriseInstaller::OperationState;

inline Common::Error MakeError(std::uint32_t code, const wchar_t* text = L"failure") {
  return Common::Error(COMMON_ERROR_LOCATION, code, text);
}

// Takes the error by value, so the caller's own object stays unchanged; calls can nest to build a
// longer chain.
inline Common::Error WithCause(Common::Error error, const Common::Error& cause) {
  error.SetCause(cause);
  return error;
}

// Appends to a shared journal from any thread.
class Journal {
 public:
  void Add(std::string entry) {
    std::lock_guard<std::mutex> hold(lock_);
    entries_.push_back(std::move(entry));
  }
  // Hands out a copy made under the lock, so a test can walk it while other threads still add.
  std::vector<std::string> Entries() {
    std::lock_guard<std::mutex> hold(lock_);
    return entries_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> entries_;
};

class ScriptedOperation : public EnterpriseInstaller::Operation {
 public:
  ScriptedOperation(std::string name, Journal& journal, std::function<void()> body = {})
      : name_(std::move(name)), journal_(journal), body_(std::move(body)) {}

  std::string GetName() override { return name_; }
  void Execute(OperationHandler&) override {
    // Journaled before the body runs, so the entry is there even when the body throws or waits for
    // a cancel.
    journal_.Add("Execute:" + name_);
    if (body_) body_();
  }
  void Cancel() override {
    // Journaled before the event is set: what a body adds after waking on it comes after this
    // entry.
    journal_.Add("Cancel:" + name_);
    cancelled_.Set();
  }
  // Set by Cancel; a body may wait on it as a long operation does.
  Common::Event& CancelEvent() { return cancelled_; }

 private:
  std::string name_;
  Journal& journal_;
  std::function<void()> body_;
  Common::Event cancelled_{true, false};
};

class RecordingWindow : public EnterpriseInstaller::ProgressWindow {
 public:
  std::intptr_t SendMessageW(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    std::lock_guard<std::mutex> hold(lock_);
    // Keeps the raw numbers only; where a parameter is a pointer, what it points to is not copied.
    messages_.push_back({message, wParam, lParam});
    return 0;
  }
  struct Sent {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> Messages() {
    std::lock_guard<std::mutex> hold(lock_);
    return messages_;
  }

 private:
  std::mutex lock_;
  std::vector<Sent> messages_;
};

inline const char* StateName(OperationState state) {
  switch (state) {
    case OperationState::Completed: return "Completed";
    case OperationState::Failed: return "Failed";
    case OperationState::Cancelled: return "Cancelled";
    case OperationState::Started: return "Started";
  }
  // Reached only by a value outside the four above; with no default case, a compiler can warn when
  // a new state lacks a name.
  return "?";
}

class RecordingHelper : public EnterpriseInstaller::BatchOperationHelper {
 public:
  RecordingHelper(Journal& journal, bool continueOnError) : journal_(journal), continue_(continueOnError) {}

  OperationList operations;
  RecordingWindow* window = nullptr;
  // When set, the worker waits for it before it reads the window, so a test
  // can act between the batch's start and its first operation.
  Common::Event* gate = nullptr;
  std::vector<Common::Error> errors;  // what SetError was given
  Common::Event ended{true, false};

  // These four leave no entry, so the helper's part of the journal holds state changes, errors and
  // the end alone.
  void SetStatusText(const wchar_t*) override {}
  void* GetUserData() override { return nullptr; }
  void* GetOwner() override { return nullptr; }
  bool IsSynchronous() override { return false; }

  EnterpriseInstaller::ProgressWindow* GetProgressWindow() override {
    if (gate) gate->Wait(0xFFFFFFFF);
    // Read after the wait, so a test may still change `window` before it opens the gate.
    return window;
  }
  OperationList& GetOperations() override { return operations; }
  void OnOperationStateChanged(OperationPtr operation, OperationState state) override {
    journal_.Add(std::string(StateName(state)) + ":" + operation->GetName());
  }
  bool SetError(OperationPtr operation, const Common::Error& error) override {
    journal_.Add("SetError:" + operation->GetName());
    errors.push_back(error);
    return continue_;
  }
  void OnFailed() override { End("OnFailed"); }
  void OnCancelled() override { End("OnCancelled"); }
  void OnFinished() override { End("OnFinished"); }

 private:
  void End(const char* what) {
    journal_.Add(what);
    ended.Set();
  }

  Journal& journal_;
  bool continue_;
};

class RecordingCallback : public OrvaInstaller::OperationCallback {
 public:
  explicit RecordingCallback(Journal& journal) : journal_(journal) {}
  std::vector<Common::Error> errors;
  // When set, the first OnCompleted throws it.
  Common::Error throwOnCompleted;

  void OnError(const Common::Error& error) override {
    journal_.Add("OnError");
    errors.push_back(error);
  }
  // The same text as RecordingHelper's entry: in a journal shared by both, only the position tells
  // them apart.
  void OnCancelled() override { journal_.Add("OnCancelled"); }
  void OnCompleted() override {
    journal_.Add("OnCompleted");
    if (throwOnCompleted.IsSet()) {
      const Common::Error error = throwOnCompleted;
      // Cleared before the throw, so a second OnCompleted returns normally; the local copy keeps
      // the error to throw.
      throwOnCompleted = Common::Error();
      throw error;
    }
  }

 private:
  Journal& journal_;
};

}  // namespace OperationsTest
