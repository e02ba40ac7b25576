#pragma once

// Whether a TCP connection to a host and port opens within a time budget,
// directly or through the HTTP proxy's CONNECT tunnel. The connection is
// closed again at once; nothing is exchanged with the target.

#include <cstdint>
#include <string>

#include "net/proxy/http_proxy.h"

namespace EnterpriseInstaller {

// Codes never change meaning.
inline constexpr std::uint32_t kConnectFailed = 0x624E93;         // no direct connection
inline constexpr std::uint32_t kProxyUnreachable = 0x624E94;      // cause attached
inline constexpr std::uint32_t kProxyTimedOut = 0x624E95;         // budget spent or header endless
inline constexpr std::uint32_t kProxyUnexpectedReply = 0x624E96;  // not status 200
inline constexpr std::uint32_t kProxyAuthentication = 0x624E97;   // 401 or 407
inline constexpr std::uint32_t kProxySendFailed = 0x624E98;
inline constexpr std::uint32_t kProxyEmptyReply = 0x624E99;

// An empty proxy host connects directly. A host with a scheme ("x://h")
// keeps what follows "//" for the CONNECT line; a CONNECT target holding CR,
// LF, blanks or other control characters is refused with 0x624E93 before
// the proxy is reached. Raises Common::Error with the codes above. A stop of
// the calling thread's call (core/threading/call_cancellation.h) ends the
// wait for the proxy's answer at once and raises the batch's cancellation
// (0x624E25); the connect itself runs on to its budget.
void CheckConnection(const std::string& host, int port, const Network::HttpProxy& proxy, std::uint32_t budgetMs);

}  // namespace EnterpriseInstaller
