#pragma once

// Runs the installed agent's registration tool with the registration address
// and the access token the caller holds (read when Execute runs, so a token
// stored earlier in the same batch, or by an earlier batch, is used), and
// judges its exit code:
//
//   0          registered
//   1          0x62754B at once (invalid parameters)
//   3          0x62754D at once, a registration server error whose status
//              and body come from the output "STATUS;BODY"
//   4          0x62754E at once (access denied)
//   2, 5, 7    run again after a pause of 2 s, at most 60 runs; after the
//              60th: 0x62754C, 0x62754F, 0x62757A
//   any other  run again as above; after the 60th: 0x62757B with the code
//              (a tool that never says it registered has not registered)
//
// Every run is logged with its exit code and output; the token is never
// logged nor put in an error (it shows as "*****"). Cancel ends a pause at
// once, and a stop of the calling thread's call token ends the tool's run at
// once; the operation then ends with the batch's cancellation.

#include <memory>
#include <string>

#include "cloud/device_flow/server_api.h"
#include "core/threading/event.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

inline constexpr int kRegistrationToolRuns = 60;
inline constexpr std::chrono::milliseconds kRegistrationToolPause{2000};

class RegisterAgentOperation : public EnterpriseInstaller::Operation {
 public:
  // The token text is the caller's and must outlive the operation. The
  // pacer times the pauses between runs.
  RegisterAgentOperation(std::wstring toolFolder, std::string address, const std::string* accessToken,
                         std::shared_ptr<RegistrationRestApi::PollPacer> pacer = RegistrationRestApi::MakeSystemPollPacer());

  std::string GetName() override { return "RegisterAgentOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override { cancel_.Set(); }

 private:
  std::wstring toolFolder_;
  std::string address_;
  const std::string* accessToken_;
  std::shared_ptr<RegistrationRestApi::PollPacer> pacer_;
  Common::Event cancel_{true, false};
};

}  // namespace OrvaInstaller
