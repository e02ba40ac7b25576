#pragma once

// Waits until the user has confirmed the device code at the authorisation
// server, then stores the access token in the caller's text. The poll starts
// at once and repeats after "authorization_pending" and "slow_down" on the
// server's pace; Cancel ends a wait at once, and a request in flight soon
// (the poll's calls run under the operation's own cancellation).
//
// Failures, all thrown as Common::Error:
//   0x627550  the poll raised (no connection, TLS, a 2xx reply not JSON);
//             text "Cannot connect to the registration server...", the
//             raised error as cause
//   0x627549  the code expired or was refused; the last status and body
//   0x62754A  any other last status outside 2xx, also after a cancelled
//             wait (the last reply then is a 400); the last status and body
//   0x624E25  the batch's cancellation, for a request that Cancel cut short
//
// The record and the token text are the caller's and must outlive the
// operation; the operation reads the one and writes the other only while
// Execute runs, on the batch's worker thread.

#include <memory>
#include <stop_token>
#include <string>

#include "cloud/device_flow/server_api.h"
#include "core/threading/event.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class ObtainAccessTokenOperation : public EnterpriseInstaller::Operation {
 public:
  ObtainAccessTokenOperation(std::unique_ptr<RegistrationRestApi::ServerApi> server, std::string clientId,
                             const RegistrationRestApi::DeviceAuthorizationData* data, std::string* accessToken);

  std::string GetName() override { return "ObtainAccessTokenOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {
    cancel_.Set();
    calls_.request_stop();
  }

 private:
  std::unique_ptr<RegistrationRestApi::ServerApi> server_;
  std::string clientId_;
  const RegistrationRestApi::DeviceAuthorizationData* data_;
  std::string* accessToken_;
  Common::Event cancel_{false, false};
  std::stop_source calls_;
};

}  // namespace OrvaInstaller
