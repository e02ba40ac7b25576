/*
 * Opens a TCP connection within a budget of milliseconds and closes it again, reporting failure by
 * a thrown Common::Error. CheckConnection picks the route: an empty proxy host goes straight to
 * DirectConnect, otherwise HttpProxyConnect uses DirectConnect to reach the proxy, sends a CONNECT
 * request and reads the reply to the end of its header. On the proxy route the time spent
 * connecting is taken off what the exchange may use. During the exchange a timer and a stop
 * callback can both end the socket's waits through CutShort.
 */
#include "installer/framework/connection/connection_check.h"

#include <chrono>
#include <memory>
#include <stop_token>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/strings/base64.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "core/threading/call_cancellation.h"
#include "core/threading/timeout.h"
#include "installer/framework/operations/operation_errors.h"
#include "net/socket/interruptible_socket.h"
#include "net/socket/tcp_socket.h"

namespace EnterpriseInstaller {
namespace {

using Socket = std::unique_ptr<Network::InterruptibleSocket>;

constexpr char kStatus10[] = "HTTP/1.0 200 ";
constexpr char kStatus11[] = "HTTP/1.1 200 ";
constexpr std::size_t kStatusLength = 13;
constexpr char kHeaderEnd[] = "\r\n\r\n";

std::wstring Address(const std::string& host, int port) {
  return Common::Utf8ToWString(Common::Format(std::string("{0}:{1}"), host, port));
}

Common::Error MakeError(Common::ErrorLocation location, std::uint32_t code, Common::MessageKey key,
                        const std::wstring& arg0, const std::wstring& arg1 = {}) {
  const std::wstring text = Common::Format(Common::GetLocalizedString(key), arg0, arg1);
  return Common::Error(location, code, text.c_str());
}

// Host text that cannot smuggle another header line into the request.
bool IsPlainTarget(const std::string& target) {
  // The unsigned type matters: in a signed char, bytes from 0x80 up would be negative and be
  // refused as if they were control characters.
  for (unsigned char c : target) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return !target.empty();
}

// Ends the socket's waits, for a spent budget or a stopped call.
std::uint32_t CutShort(void* context) {
  auto* socket = static_cast<Network::InterruptibleSocket*>(context);
  socket->Interrupt();
  socket->Shutdown();
  return 0;
}

class Connection {
 public:
  Connection(const Network::HttpProxy& proxy, std::uint32_t budgetMs) : proxy_(proxy), budget_(budgetMs) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  virtual ~Connection() = default;

  Socket DirectConnect(const std::string& host, int port) {
    TCPSocket tcp(host, static_cast<unsigned>(port), budget_);
    if (tcp.Descriptor() == Network::kNoSocket) {
      throw MakeError(COMMON_ERROR_LOCATION, kConnectFailed, Common::Msg::ConnectionFailed, Address(host, port));
    }
    return Network::CreateInterruptibleSocket(tcp.TakeDescriptor());
  }

  Socket HttpProxyConnect(const std::string& target, int port) {
    const auto start = std::chrono::steady_clock::now();
    const std::wstring proxyText = Address(proxy_.host, proxy_.port);
    if (!IsPlainTarget(target)) {
      throw MakeError(COMMON_ERROR_LOCATION, kConnectFailed, Common::Msg::ConnectionFailed, Address(target, port));
    }
    Socket socket;
    try {
      socket = DirectConnect(proxy_.host, proxy_.port);
    } catch (const Common::Error& error) {
      Common::Error raised =
          MakeError(COMMON_ERROR_LOCATION, kProxyUnreachable, Common::Msg::ProxyConnectionFailed, proxyText);
      raised.SetCause(error);
      throw raised;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // Tested before the subtraction below, which would otherwise leave nothing or less for the
    // timer. With a budget of 5000 ms and 1200 ms spent on connecting, the timer gets 3800 ms.
    if (elapsed >= budget_) {
      throw MakeError(COMMON_ERROR_LOCATION, kProxyTimedOut, Common::Msg::ProxyConnectionTimedOut, proxyText);
    }
    // Stopped (and a running callback waited for) before the socket goes.
    auto timeout = std::make_unique<Common::Timeout>(&CutShort, socket.get(),
                                                     static_cast<std::uint32_t>(budget_ - elapsed), false);
    // Declared after the socket and the timer, so it is destroyed first; its destructor waits for
    // a callback running on another thread, which keeps the raw pointer valid. If the stop was
    // requested earlier, the callback runs right here in the constructor.
    const std::stop_callback onStop(Common::CurrentCallToken(), [raw = socket.get()] { CutShort(raw); });
    std::string request = Common::Format(std::string("CONNECT {0}:{1} HTTP/1.1\r\n"), target, port);
    if (!proxy_.login.empty()) {
      const std::string credentials = Common::Format(std::string("{0}:{1}"), proxy_.login, proxy_.password);
      request += "Proxy-Authorization: Basic " + Common::EncodeBase64(credentials.data(), credentials.size()) + "\r\n";
    }
    request += "\r\n";
    if (!socket->Send(request.data(), static_cast<std::uint32_t>(request.size()))) {
      throw MakeError(COMMON_ERROR_LOCATION, kProxySendFailed, Common::Msg::ProxyConnectionFailed, proxyText);
    }
    std::string status = ReceiveStatus(*socket);
    if (status.empty()) {
      throw MakeError(COMMON_ERROR_LOCATION, kProxyEmptyReply, Common::Msg::ProxyEmptyResponse, Address(target, port),
                      proxyText);
    }
    // The whole prefix must match, so a 201 is refused just like a 500. A reply that ended early,
    // such as "HTTP/1.1 4", yields an empty code and is reported as unexpected.
    if (status.size() < kStatusLength || (status != kStatus10 && status != kStatus11)) {
      // In "HTTP/1.1 407 " the code starts at offset 9, after the eight characters of the version
      // and a blank.
      const std::string code = status.size() == kStatusLength ? status.substr(9, 3) : std::string();
      if (code == "401" || code == "407") {
        throw MakeError(COMMON_ERROR_LOCATION, kProxyAuthentication, Common::Msg::ProxyAuthenticationRequired,
                        proxyText);
      }
      throw MakeError(COMMON_ERROR_LOCATION, kProxyUnexpectedReply, Common::Msg::ProxyUnexpectedResponse,
                      Common::Utf8ToWString(status), proxyText);
    }
    // Byte by byte after the first four, so nothing of the tunnel is consumed.
    char last[4] = {};
    if (socket->Receive(last, 4) != 4) {
      throw MakeError(COMMON_ERROR_LOCATION, kProxyTimedOut, Common::Msg::ProxyConnectionTimedOut, proxyText);
    }
    // The four bytes are a sliding window over the header. When "OK\r\n\r\n" follows the status
    // prefix, the window starts as "OK\r\n", and two single-byte reads shift it to "\r\n\r\n",
    // which ends the loop.
    while (std::string(last, 4) != kHeaderEnd) {
      last[0] = last[1];
      last[1] = last[2];
      last[2] = last[3];
      if (socket->Receive(&last[3], 1) != 1) {
        throw MakeError(COMMON_ERROR_LOCATION, kProxyTimedOut, Common::Msg::ProxyConnectionTimedOut, proxyText);
      }
    }
    // The timer has to end before the socket is handed out, or it could still interrupt a tunnel
    // that was opened in time.
    timeout.reset();
    return socket;
  }

 private:
  // Up to the 13 bytes of a status prefix; fewer when the stream ended.
  static std::string ReceiveStatus(Network::InterruptibleSocket& socket) {
    std::string status(kStatusLength, '\0');
    std::size_t received = 0;
    // A stream may deliver the prefix in pieces, say 5 bytes and then 8, so reading goes on until
    // 13 are there or a receive returns 0. The resize then cuts the unused zeros, so an empty
    // string means that no byte arrived.
    while (received < kStatusLength) {
      const std::uint32_t count =
          socket.Receive(&status[received], static_cast<std::uint32_t>(kStatusLength - received), nullptr, 0, true);
      if (count == 0) break;
      received += count;
    }
    status.resize(received);
    return status;
  }

  Network::HttpProxy proxy_;
  std::uint32_t budget_;
};

}  // namespace

void CheckConnection(const std::string& host, int port, const Network::HttpProxy& proxy, std::uint32_t budgetMs) {
  Connection connection(proxy, budgetMs);
  Socket socket;
  try {
    if (proxy.host.empty()) {
      socket = connection.DirectConnect(host, port);
    } else {
      const std::size_t scheme = host.find("//");
      socket = connection.HttpProxyConnect(scheme == std::string::npos ? host : host.substr(scheme + 2), port);
    }
  } catch (const Common::Error&) {
    // A cut-short wait reads as the proxy's silence; it was the caller's stop.
    if (Common::IsCallCancelled()) throw MakeBatchCancelledError(COMMON_ERROR_LOCATION);
    throw;
  }
  socket->Interrupt();
  socket->Shutdown();
}

}  // namespace EnterpriseInstaller
