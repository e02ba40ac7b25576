#pragma once
// Operations a test puts into a step of the installation flow: one that asks
// the step's retry policy until it says no, one that runs until it is
// cancelled, one that reports progress until it is cancelled, one that fails
// with a given error, and one that ends as a package needing a machine
// restart ends.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "core/error/error.h"
#include "installer/framework/operations/installation_result_handlers.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/framework/operations/progress_callback.h"
#include "support/thread_state.h"

namespace FlowTest {

// Asks until the answer is no, at most three times.
class AskingOperation : public EnterpriseInstaller::Operation {
 public:
  AskingOperation(std::function<bool()> ask, std::function<void(bool)> record)
      : ask_(std::move(ask)), record_(std::move(record)) {}
  std::string GetName() override { return "AskingOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    for (int i = 0; i < 3; ++i) {
      const bool again = ask_();
      record_(again);
      if (!again) return;
    }
  }
  void Cancel() override {}

 private:
  std::function<bool()> ask_;
  std::function<void(bool)> record_;
};

// Runs until cancelled, and then fails as cancelled; says when it has begun.
class BlockingOperation : public EnterpriseInstaller::Operation {
 public:
  explicit BlockingOperation(std::shared_ptr<std::promise<void>> begun) : begun_(std::move(begun)) {}
  std::string GetName() override { return "BlockingOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    begun_->set_value();
    std::unique_lock lock(mutex_);
    cancelled_.wait(lock, [&] { return cancelled; });
    throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
  }
  void Cancel() override {
    {
      std::lock_guard lock(mutex_);
      cancelled = true;
    }
    cancelled_.notify_all();
  }

 private:
  std::shared_ptr<std::promise<void>> begun_;
  std::mutex mutex_;
  std::condition_variable cancelled_;
  bool cancelled = false;
};

// What a reporting operation tells the test: its worker and how many of its
// reports have returned.
struct Reporting {
  std::promise<pid_t> worker;
  std::atomic<int> returned{0};
};

// Reports progress to the step's progress callback until cancelled, then
// fails as cancelled.
class ReportingOperation : public EnterpriseInstaller::Operation {
 public:
  ReportingOperation(EnterpriseInstaller::ProgressCallback* progress, std::shared_ptr<Reporting> reporting)
      : progress_(progress), reporting_(std::move(reporting)) {}
  std::string GetName() override { return "ReportingOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    reporting_->worker.set_value(TestSupport::CurrentThreadId());
    for (std::uint32_t percent = 0; !cancelled_; percent = (percent + 1) % 100) {
      progress_->SetProgress(percent, L"AgentCore.msi");
      ++reporting_->returned;
    }
    throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
  }
  void Cancel() override { cancelled_ = true; }

 private:
  EnterpriseInstaller::ProgressCallback* progress_;
  std::shared_ptr<Reporting> reporting_;
  std::atomic<bool> cancelled_{false};
};

// Fails with the error it was given.
class FailingOperation : public EnterpriseInstaller::Operation {
 public:
  explicit FailingOperation(Common::Error error) : error_(std::move(error)) {}
  std::string GetName() override { return "FailingOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override { throw error_; }
  void Cancel() override {}

 private:
  Common::Error error_;
};

// Ends as a package or prerequisite that needs a machine restart ends its
// step: with the reboot-required result.
class NeedsRestartOperation : public EnterpriseInstaller::Operation {
 public:
  std::string GetName() override { return "NeedsRestartOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    throw Common::Error(COMMON_ERROR_LOCATION, OrvaInstaller::kRebootRequiredResultCode, L"Reboot required");
  }
  void Cancel() override {}
};

}  // namespace FlowTest
