#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "net/http/curl/curl_share.h"
#include "net/http/transfer_policy.h"

// The shares of open connections and TLS sessions kept for the whole
// process, one per way of reaching peers: transfers made under the same TLS
// checks and the same proxy with the same credentials reuse one connection
// per host, and a transfer never reuses a connection opened under other
// settings (another proxy login, checks turned off). Time-outs do not split
// shares: they are per transfer. Cookies are not shared. Safe from any thread.
namespace Http::Curl {

std::shared_ptr<CurlShare> ConnectionShareFor(const TransferPolicy& policy);

// What separates two policies' shares: the TLS checks and the proxy with
// its credentials (the password as a digest, never in the clear).
std::string ConnectionShareKey(const TransferPolicy& policy);

// The number of shares kept, for tests.
std::size_t ConnectionShareCountForTesting();

}  // namespace Http::Curl
