/*
 * Puts a failed network step before the user and reports whether to try again. Retry logs the
 * error, finds the proxy in force, has DescribeConnectionFailure choose the message and blocks in
 * the question until it is answered. The message follows the innermost cause, while the log gets
 * the whole chain.
 */
#include "installer/framework/retry/user_interaction_retry.h"

#include <utility>

#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "core/strings/format.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/framework/retry/url_origin.h"
#include "logging/record/log.h"
#include "net/proxy/http_proxy.h"

namespace OrvaInstaller {
namespace {

// Follows the causes until one is unset; an error without a cause is its own innermost.
Common::Error InnermostCauseOf(const Common::Error& error) {
  Common::Error innermost = error;
  for (Common::Error cause = innermost.GetCause(); cause.IsSet(); cause = innermost.GetCause()) {
    innermost = cause;
  }
  return innermost;
}

}  // namespace

UserInteractionRetry::UserInteractionRetry(RetryConnectionQuestion* question, std::wstring title)
    : question_(question), title_(std::move(title)) {
  if (question_ == nullptr) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

bool UserInteractionRetry::Retry(const std::string& key, const Common::Error& error) {
  Logging::LogMessage(nullptr, error.GetFullTextUtf8().c_str());
  // Resolved as the transfer resolves it before each attempt.
  Network::HttpProxy proxy;
  proxy.Resolve();
  // An empty text means no proxy; otherwise host and port are joined, so p and 8080 give "p:8080".
  const std::string tried = proxy.host.empty() ? std::string() : proxy.host + ":" + std::to_string(proxy.port);
  const std::wstring message = DescribeConnectionFailure(key, error, tried);
  const int answer =
      question_->AskRetryConnection(title_, message, Common::GetLocalizedString(Common::Msg::DialogCancel));
  // Only the retry command, 20, answers true; the second button, 12, and a closed dialog, 0, both
  // mean no.
  return answer == kRetryConnectionRetryCommand;
}

std::wstring DescribeConnectionFailure(const std::string& key, const Common::Error& error,
                                       const std::string& proxy) {
  const Common::Error innermost = InnermostCauseOf(error);
  const auto withServer = [&key](Common::MessageKey pattern) {
    // Narrow text is decoded leniently here: a bad byte in the key must not
    // turn the question into a failure of its own.
    return Common::Format(std::wstring(Common::GetLocalizedString(pattern)), GetUrlOrigin(key));
  };
  switch (innermost.GetCode()) {
    case EnterpriseInstaller::kFilesTransferLibraryError:
      // With a proxy in use the message names both ends, since the fault may lie with either.
      if (!proxy.empty()) {
        return Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::RetryCannotConnectThroughProxy)),
                              GetUrlOrigin(key), proxy);
      }
      return withServer(Common::Msg::RetryCannotConnectToServer);
    case EnterpriseInstaller::kFilesResponseCode:
      return withServer(Common::Msg::RetryFilesNotOnServer);
    default:
      // Other codes have no wording of their own here, so the innermost error's text is shown.
      return innermost.GetText();
  }
}

}  // namespace OrvaInstaller
