#pragma once
// A step's callback in front of the wizard's: passes the step's end on, then
// notes that it came, for a test that waits until the wizard has it.

#include <atomic>

#include "installer/framework/operations/operation_callback.h"

namespace FlowTest {

class NotingCallback : public OrvaInstaller::OperationCallback {
 public:
  explicit NotingCallback(OrvaInstaller::OperationCallback* wizard) : wizard_(wizard) {}
  void OnError(const Common::Error& error) override {
    wizard_->OnError(error);
    ended = true;
  }
  void OnCancelled() override {
    wizard_->OnCancelled();
    ended = true;
  }
  void OnCompleted() override {
    wizard_->OnCompleted();
    ended = true;
  }
  std::atomic<bool> ended = false;

 private:
  OrvaInstaller::OperationCallback* wizard_;
};

}  // namespace FlowTest
