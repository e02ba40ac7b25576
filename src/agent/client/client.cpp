/*
 * Settles which retry policy a request gets, a zero time limit meaning unset, and shares the
 * access token between threads.
 */
#include "agent/client/client.h"

namespace Tlv {

RetryPolicy Client::SelectRetryPolicy(const tlv_http_request_t* request) const {
  if (request != nullptr && request->retryPolicy.timeLimitMs != 0) return request->retryPolicy;
  if (policy_.timeLimitMs != 0) return policy_;
  return kDefaultRetryPolicy;
}

std::string Client::GetToken() const {
  std::lock_guard<std::mutex> guard(lock_);
  // The copy is made under the lock, so a later SetToken cannot change it.
  return accessToken_;
}

void Client::SetToken(const std::string& token) {
  std::lock_guard<std::mutex> guard(lock_);
  accessToken_ = token;
}

}  // namespace Tlv
