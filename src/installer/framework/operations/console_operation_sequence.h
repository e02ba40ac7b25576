#pragma once

// Runs operations one after the other on the calling thread: the unattended
// counterpart of a batch. Each completed operation is reported to the
// callback; the first error is reported once (as a cancellation when any node
// of its chain carries a cancellation code) and rethrown.

#include <memory>

#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/operation_callback.h"

namespace OrvaInstaller {

class ConsoleOperationSequence {
 public:
  // The callback is not owned and must outlive the sequence.
  explicit ConsoleOperationSequence(OperationCallback* callback);
  ConsoleOperationSequence(const ConsoleOperationSequence&) = delete;
  ConsoleOperationSequence& operator=(const ConsoleOperationSequence&) = delete;

  void Add(EnterpriseInstaller::OperationPtr operation);
  // Throws the Common::Error that ended the run; the operations after it do
  // not run. An exception of another kind comes out as 0x624E20.
  void Run();

 private:
  EnterpriseInstaller::OperationList operations_;
  OperationCallback* callback_;
};

}  // namespace OrvaInstaller
