#pragma once

// The wizard's retry policy: after a failed network step it asks the user,
// through the retry-connection question, whether to try again. The message
// says in plain words what failed: for a transfer failure or an error status
// it names only the scheme and host of the failed address, and for a transfer
// failure while an HTTP proxy is in use (as the transfer resolves it) also
// the proxy that was tried; otherwise it is the text of the innermost cause.
// Called on the batch's worker thread and blocks it until the user has
// answered; keeps no state between calls.

#include <string>

#include "installer/domain/retry/query_retry.h"
#include "installer/framework/retry/retry_connection_question.h"

namespace OrvaInstaller {

class UserInteractionRetry final : public EnterpriseInstaller::QueryRetry {
 public:
  // `question` is not owned and must outlive the policy (the wizard).
  UserInteractionRetry(RetryConnectionQuestion* question, std::wstring title);

  // Logs the error chain, asks, and answers true only for RETRY.
  bool Retry(const std::string& key, const Common::Error& error) override;

 private:
  RetryConnectionQuestion* question_;
  std::wstring title_;
};

// The text the retry question shows for a failure of `key`; `proxy` is the
// proxy the transfer went through ("host:port"), empty for none.
std::wstring DescribeConnectionFailure(const std::string& key, const Common::Error& error,
                                       const std::string& proxy = {});

}  // namespace OrvaInstaller
