#pragma once

// Receives the outcome of a batch or of one console operation.

#include "core/error/error.h"

namespace OrvaInstaller {

class OperationCallback {
 public:
  OperationCallback() = default;
  OperationCallback(const OperationCallback&) = delete;
  OperationCallback& operator=(const OperationCallback&) = delete;
  virtual ~OperationCallback() = default;

  virtual void OnError(const Common::Error& error) = 0;
  virtual void OnCancelled() = 0;
  virtual void OnCompleted() = 0;
};

class NullOperationCallback : public OperationCallback {
 public:
  void OnError(const Common::Error&) override {}
  void OnCancelled() override {}
  void OnCompleted() override {}
};

}  // namespace OrvaInstaller
