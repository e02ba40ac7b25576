/*
 * Runs the device-flow poll and sorts its outcome into a stored token or an error. Exceptions are
 * judged first, then the final poll state, then the HTTP status of the last reply. Cancellation
 * has two channels, an event handed to the poll and a stop token set for its calls, and Cancel
 * signals both.
 */
#include "cloud/registration/obtain_access_token_operation.h"

#include "cloud/registration/registration_errors.h"
#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "core/message_keys.h"
#include "core/threading/call_cancellation.h"
#include "installer/framework/operations/operation_errors.h"

namespace OrvaInstaller {

ObtainAccessTokenOperation::ObtainAccessTokenOperation(std::unique_ptr<RegistrationRestApi::ServerApi> server,
                                                       std::string clientId,
                                                       const RegistrationRestApi::DeviceAuthorizationData* data,
                                                       std::string* accessToken)
    : server_(std::move(server)), clientId_(std::move(clientId)), data_(data), accessToken_(accessToken) {
  // Checked once here, because Execute uses all three without testing them again.
  if (!server_ || data_ == nullptr || accessToken_ == nullptr) {
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }
}

void ObtainAccessTokenOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  // Should the poll leave this value in place, the last test below treats it as not confirmed.
  RegistrationRestApi::PollState state = RegistrationRestApi::kPollFailed;
  RegistrationRestApi::ServerResponse last;
  try {
    // Must stand before the poll, so that the requests made inside it see this operation's stop
    // token.
    const Common::CallCancellationScope scope(calls_.get_token());
    last = server_->PollDeviceAuthorizationResult(clientId_, data_->deviceCode, data_->interval, data_->expiresIn,
                                                  cancel_, state, *accessToken_);
  } catch (const Common::Error& error) {
    // A request that Cancel cut short did not lose the server.
    if (calls_.stop_requested()) throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
    Common::Error failure(COMMON_ERROR_LOCATION, kRegistrationTokenPollFailedCode,
                          Common::GetLocalizedString(Common::Msg::RegistrationServerUnreachable));
    // The original error is attached as the cause, so the reason for the lost connection is kept
    // under the general text.
    throw failure.SetCause(error);
  }
  // Tested before the general case, whose condition an expired state would also meet, giving the
  // wrong code.
  if (state == RegistrationRestApi::kPollExpired) {
    throw MakeRegistrationServerError(COMMON_ERROR_LOCATION, kRegistrationCodeExpiredCode,
                                      Common::GetLocalizedString(Common::Msg::RegistrationCodeExpired), last.status,
                                      last.body);
  }
  // Both are required: a token state with a status such as 500 still counts as not confirmed.
  if (state != RegistrationRestApi::kPollTokenReceived || last.status < 200 || last.status > 299) {
    throw MakeRegistrationServerError(COMMON_ERROR_LOCATION, kRegistrationNotConfirmedCode,
                                      Common::GetLocalizedString(Common::Msg::RegistrationNotConfirmed), last.status,
                                      last.body);
  }
}

}  // namespace OrvaInstaller
