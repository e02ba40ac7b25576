/*
 * Runs the registration tool until it reports success, a final failure, or the allowed runs are
 * used up. Each run's output is masked first, then logged, and only then is the exit code judged,
 * so neither the log nor the errors see the raw text. Codes 0, 1, 3 and 4 settle the matter at
 * once, while the others lead to a pause and another run. Cancellation is looked for after each
 * run and during each pause.
 */
#include "cloud/registration/register_agent_operation.h"

#include "cloud/device_flow/server_response.h"
#include "cloud/registration/registration_errors.h"
#include "cloud/registration/registration_tool.h"
#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "core/threading/call_cancellation.h"
#include "installer/domain/text/installer_paths.h"
#include "installer/framework/operations/operation_errors.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

// The tool may echo what it was given: its output never shows the token.
std::string MaskToken(std::string text, const std::string& token) {
  // An empty search text is found at every position, so without this the loop would keep inserting
  // masks.
  if (token.empty()) return text;
  // The search resumes behind the five asterisks, so a token that itself consists of asterisks
  // cannot match its own mask for ever. With the token "abc", "x=abc;abc" becomes "x=*****;abc";
  // the search goes on at 7 and finds the second one at 8.
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + 5)) {
    text.replace(at, token.size(), "*****");
  }
  return text;
}

Common::Error ToolError(Common::ErrorLocation location, std::uint32_t code, const std::wstring& text) {
  return Common::Error(location, code, text.c_str());
}

}  // namespace

RegisterAgentOperation::RegisterAgentOperation(std::wstring toolFolder, std::string address,
                                               const std::string* accessToken,
                                               std::shared_ptr<RegistrationRestApi::PollPacer> pacer)
    : toolFolder_(std::move(toolFolder)), address_(std::move(address)), accessToken_(accessToken),
      pacer_(std::move(pacer)) {
  if (accessToken_ == nullptr || !pacer_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void RegisterAgentOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  const std::wstring toolPath = EnterpriseInstaller::CombinePath(toolFolder_, kRegistrationToolName);
  const std::vector<std::wstring> arguments = RegistrationToolArguments(toolPath, address_, *accessToken_);
  // A separate text with the token already masked; the error texts below use this one, not the
  // real arguments.
  const std::wstring command = RegistrationToolCommandForLog(toolPath, address_);
  const std::string commandUtf8 = Common::WideToUtf8String(command);
  std::uint32_t exitCode = 0;
  std::string output;
  // No end condition: the loop is left only by the return or by a throw.
  for (int run = 1;; ++run) {
    output.clear();
    exitCode = RunRegistrationTool(arguments, toolFolder_, output);
    // Must stay ahead of the log call and the switch, which put the output into the log and into
    // error texts.
    output = MaskToken(output, *accessToken_);
    // Logged before the cancellation test, so a run that was stopped still leaves its record.
    Logging::LogString(Logging::INFORMATION, nullptr,
                       Common::Format("Execute command: {0}\nFinished with exitCode: {1}\nOutput: {2}", commandUtf8,
                                      exitCode, output));
    // The tool's code after a stop is that of its termination.
    if (Common::IsCallCancelled()) throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
    using Common::GetLocalizedString;
    namespace Msg = Common::Msg;
    switch (exitCode) {
      case 0:
        return;
      case 1:
        throw ToolError(COMMON_ERROR_LOCATION, kRegistrationToolParametersCode,
                        GetLocalizedString(Msg::RegistrationToolInvalidParameters));
      case 3: {
        const RegistrationRestApi::ServerResponse reply = RegistrationRestApi::ParseRawResponse(output);
        throw MakeRegistrationServerError(COMMON_ERROR_LOCATION, kRegistrationToolFailedCode,
                                          Common::Format(GetLocalizedString(Msg::RegistrationToolFailed), command),
                                          reply.status, reply.body);
      }
      case 4:
        throw ToolError(COMMON_ERROR_LOCATION, kRegistrationToolAccessDeniedCode,
                        Common::Format(GetLocalizedString(Msg::RegistrationToolAccessDenied), command,
                                       Common::Utf8ToWString(output)));
      default:
        break;
    }
    // The pause comes before the run count is tested, so the last failing run waits too: 60 runs
    // mean 60 pauses, 120 s besides the runs themselves. A cancellation during that last pause
    // wins over the tool's error.
    if (pacer_->WaitCancelled(cancel_, kRegistrationToolPause)) {
      throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
    }
    if (run < kRegistrationToolRuns) continue;
    // Only the last run's code picks the error: 59 runs ending with 2 and a 60th ending with 5 are
    // reported as server unavailable.
    switch (exitCode) {
      case 2:
        throw ToolError(COMMON_ERROR_LOCATION, kRegistrationToolNoConnectionCode,
                        Common::Format(GetLocalizedString(Msg::RegistrationToolCannotConnect), command,
                                       Common::Utf8ToWString(output)));
      case 5:
        throw ToolError(COMMON_ERROR_LOCATION, kRegistrationToolServerUnavailableCode,
                        GetLocalizedString(Msg::RegistrationToolServerUnavailable));
      case 7:
        throw ToolError(COMMON_ERROR_LOCATION, kRegistrationToolLdapCode,
                        GetLocalizedString(Msg::RegistrationToolLdapError));
      default:
        throw ToolError(COMMON_ERROR_LOCATION, kRegistrationToolUnknownExitCode,
                        Common::Format(GetLocalizedString(Msg::RegistrationToolUnknownExit), exitCode));
    }
  }
}

}  // namespace OrvaInstaller
