#pragma once

// A TransferPolicy as libcurl options, and those options set on an easy
// handle. Only what the policy says is set: a limit of 0 and an empty text
// leave curl's value (or the caller's) alone, except the proxy, which is
// always set so that curl never picks one from the environment on its own.

#include <curl/curl.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "net/http/transfer_policy.h"

namespace Http::Curl {

// CURLOPT_SSL_CTX_FUNCTION of TlsPolicy::machineRoots: adds the machine's
// "CA" and "ROOT" certificates to the new TLS context's store. Always
// CURLE_OK: a store that cannot be read only means fewer trust anchors.
CURLcode AddMachineRootsToContext(CURL* handle, void* sslContext, void* unused);

// CURLOPT_XFERINFOFUNCTION (with CURLOPT_NOPROGRESS off): ends the transfer
// soon after the calling thread's call is cancelled
// (core/threading/call_cancellation.h), as CURLE_ABORTED_BY_CALLBACK.
int StopWhenCallCancelled(void* unused, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

struct TransferOption {
  CURLoption option;
  const char* name;  // "CURLOPT_..."; the agent's transport names failures by it
  std::variant<long, std::string, std::nullptr_t, curl_ssl_ctx_callback> value;
};

// The options of the policy in the order they are set. Throws 0x02470008
// when a proxy login or password cannot be percent-encoded.
std::vector<TransferOption> TransferPolicyOptions(const TransferPolicy& policy);

// Hears of an option curl refuses; it may throw to stop there, else the
// options after it are still set.
using OptionRefused = std::function<void(CURLcode code, const char* name)>;

void ApplyTransferPolicy(CURL* handle, const TransferPolicy& policy, const OptionRefused& refused = {});

}  // namespace Http::Curl
