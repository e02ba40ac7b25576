#pragma once

// The control behind ChildProcess::Start: prepares the streams, spawns the
// child in one of three identities and owns its handles.

#include <memory>
#include <vector>

#include "core/process/child_process.h"
#include "core/process/child_process_communication.h"
#include "platform/process/process.h"

namespace ChildProcess {

class ControlBase : public Control {
 public:
  ControlBase() = default;
  // Ends the child's input, waits for the child and its readers, closes.
  ~ControlBase() override;

  std::uint32_t GetProcessId() override;
  std::uint32_t Wait() override;
  void Terminate() override;
  std::unique_ptr<o_file> GetInputStream() override;

  // Prepares the streams and spawns the child; throws Common::Error, and
  // then nothing stays open.
  void Launch(const ProcessParameters& parameters);

 protected:
  // Fills the identity and starts the child; returns the process handle or
  // throws the spawn error.
  virtual Platform::HANDLE SpawnProcess(const ProcessParameters& parameters, Platform::ProcessStartup& startup) = 0;
  // Starts the child as prepared; throws the spawn error naming `call`.
  Platform::HANDLE Spawn(const ProcessParameters& parameters, const Platform::ProcessStartup& startup,
                         const char* call);

 private:
  void PrepareCommunication(const ProcessParameters& parameters);
  void PrepareHandles(const ProcessParameters& parameters, Platform::ProcessStartup& startup);
  Platform::ProcessStream MakeInput(const InputSpec& spec);
  Platform::ProcessStream MakeOutput(const OutputSpec& spec, bool isError);
  void CloseChildEnds() noexcept;

  Platform::HANDLE InputWriteEnd = nullptr;
  std::vector<Platform::HANDLE> ChildEnds;
  Platform::HANDLE Process = nullptr;
  std::uint32_t ProcessId = 0;
  std::unique_ptr<CommunicationLogic> Communication;
};

// The calling thread's token (or the process's), as a primary token copy.
// Throws 0x025D0002 when there is none.
Platform::TokenRef GetCurrentUserToken();

}  // namespace ChildProcess
