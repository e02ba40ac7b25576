#pragma once

namespace EnterpriseInstaller::Msi {

// Told by the installer whether cancelling is possible at the moment.
class CancelHandler {
 public:
  CancelHandler() = default;
  CancelHandler(const CancelHandler&) = delete;
  CancelHandler& operator=(const CancelHandler&) = delete;
  virtual ~CancelHandler() = default;

  virtual void SetCancelEnabled(bool enabled) = 0;
};

}  // namespace EnterpriseInstaller::Msi
