#pragma once

// What the Windows Installer reports about the progress of a run, one call
// per kind of progress message.

#include <cstdint>
#include <string>

namespace EnterpriseInstaller::Msi {

class ProgressHandler {
 public:
  ProgressHandler() = default;
  ProgressHandler(const ProgressHandler&) = delete;
  ProgressHandler& operator=(const ProgressHandler&) = delete;
  virtual ~ProgressHandler() = default;

  // A master reset: a new range of totalTicks; forward is false in rollback.
  virtual void Reset(std::uint32_t totalTicks, bool forward) = 0;
  virtual void AddTicks(std::uint32_t ticks) = 0;
  // The ticks each following action-data message stands for.
  virtual void SetTicksPerAction(std::uint32_t ticks) = 0;
  // One action-data message while ticks per action are announced.
  virtual void ActionTick() = 0;
  virtual void ActionStart(const std::wstring& text) = 0;
  // An action-data message while no ticks are announced.
  virtual void ActionData(const std::wstring& text) = 0;
};

}  // namespace EnterpriseInstaller::Msi
