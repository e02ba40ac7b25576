/*
 * Runs a small HTTP/1.1 server on a thread of its own. Start readies the TLS context, the
 * listening socket and the wake pipe, then launches Run, which polls the socket and the pipe and
 * passes each accepted client to Serve. Serve reads one request, records it, calls the handler and
 * writes the reply. Handler, context and port are set before the thread starts, so it reads them
 * without a lock; lock_ guards just the recorded requests. Stop wakes the thread through the pipe,
 * joins it and then releases what Start opened.
 */
#include "support/stand_in_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/process/sigpipe_guard.h"
#include "support/peer_fixture.h"

namespace TestSupport {
namespace {

// Tested before each append while the end of the header is still sought, so up to 1048576 + 4096
// bytes can be held by then.
constexpr std::size_t kMaxRequest = 1 << 20;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A status outside the list still gives a well-formed line: 418 becomes "HTTP/1.1 418 Status".
const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// Reads or writes over TLS or the plain socket.
struct Stream {
  int fd;
  SSL* ssl;
  int Read(char* buffer, int size) { return ssl ? SSL_read(ssl, buffer, size) : static_cast<int>(::read(fd, buffer, size)); }
  // One call may take just part of the text, hence the loop. A failed write drops the rest without
  // telling the caller.
  void Write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      const int n = ssl ? SSL_write(ssl, text.data() + done, static_cast<int>(text.size() - done))
                        : static_cast<int>(::write(fd, text.data() + done, text.size() - done));
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
};

// False when the client closes too early or the request line lacks its two spaces; Serve then
// neither records nor answers. Without a Content-Length, the body is what arrived together with
// the header.
bool ReadRequest(Stream& stream, Received& request) {
  std::string data;
  char buffer[4096];
  std::size_t headerEnd = std::string::npos;
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    const int n = stream.Read(buffer, sizeof buffer);
    if (n <= 0 || data.size() > kMaxRequest) return false;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  const std::string head = data.substr(0, headerEnd);
  std::size_t lineEnd = head.find("\r\n");
  const std::string first = head.substr(0, lineEnd);
  const std::size_t space1 = first.find(' ');
  // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
  // 4. With no space at all, space1 + 1 wraps to 0 and this search fails too, so one check serves
  // both.
  const std::size_t space2 = first.find(' ', space1 + 1);
  if (space1 == std::string::npos || space2 == std::string::npos) return false;
  request.method = first.substr(0, space1);
  request.target = first.substr(space1 + 1, space2 - space1 - 1);
  // lineEnd stands on the line break before the next header. The last header has no break after
  // it, so next is npos and ends the loop.
  while (lineEnd != std::string::npos && lineEnd < head.size()) {
    const std::size_t next = head.find("\r\n", lineEnd + 2);
    const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::size_t value = colon + 1;
      while (value < line.size() && line[value] == ' ') ++value;
      // A repeated header keeps its last value.
      request.headers[Lower(line.substr(0, colon))] = line.substr(value);
    }
    lineEnd = next;
  }
  std::size_t length = 0;
  if (request.headers.count("content-length")) length = std::stoul(request.headers["content-length"]);
  // The reads above may have gone past the blank line. With headerEnd 60 and 100 bytes read, the
  // body starts with 36 bytes, and a Content-Length of 50 leaves 14 to read.
  request.body = data.substr(headerEnd + 4);
  while (request.body.size() < length) {
    const int n = stream.Read(buffer, sizeof buffer);
    if (n <= 0) return false;
    request.body.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

StandInServer::~StandInServer() { Stop(); }

TestSupport::PeerProblem StandInServer::Start(Handler handler, bool tls, std::uint16_t port) {
  handler_ = std::move(handler);
  if (tls) {
    if (NetTest::TestCa::Problem()) return NetTest::TestCa::Problem();
    const std::string folder = NetTest::TestCa::Get().Folder();
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate_chain_file(context, (folder + "/server.pem").c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, (folder + "/server.key").c_str(), SSL_FILETYPE_PEM) != 1) {
      // tls_ does not hold the context yet, so Stop would not free it.
      SSL_CTX_free(context);
      return {"https stand-in", "cannot load the test CA's server certificate"};
    }
    tls_ = context;
  }
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 16) != 0) {
    return {"stand-in service", std::string("cannot listen on 127.0.0.1:") + std::to_string(port) + ": " +
                                    std::strerror(errno)};
  }
  // With port 0 the system chooses at bind, so the real port has to be asked for.
  socklen_t size = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  if (::pipe2(wake_, O_CLOEXEC) != 0) return {"stand-in service", "no pipe"};
  thread_ = std::thread([this] { Run(); });
  return {};
}

// Can be called again, as the destructor does: everything released is reset. The join comes before
// the closing and freeing because Run still uses them, and it waits for a client being served,
// since Run looks at the pipe between clients.
void StandInServer::Stop() {
  if (thread_.joinable()) {
    const char stop = 's';
    (void)!::write(wake_[1], &stop, 1);
    thread_.join();
  }
  for (int* fd : {&listener_, &wake_[0], &wake_[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (tls_ != nullptr) SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
  tls_ = nullptr;
}

std::vector<Received> StandInServer::Requests() {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_;
}

void StandInServer::Run() {
  // A client that gives up (a cancelled request) closes its end while the
  // answer is being written: the write then fails, never the test process.
  const Platform::SigpipeGuard guard;
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Tested before the accept, so a stop wins over a client that is waiting.
    if (fds[1].revents != 0) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Serve(client);
    ::close(client);
  }
}

void StandInServer::Serve(int fd) {
  SSL* ssl = nullptr;
  if (tls_ != nullptr) {
    ssl = SSL_new(static_cast<SSL_CTX*>(tls_));
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
      SSL_free(ssl);
      return;
    }
  }
  Stream stream{fd, ssl};
  Received request;
  if (ReadRequest(stream, request)) {
    {
      // The lock ends before the handler runs, so a handler may call Requests() without deadlock
      // and finds the current request there.
      std::lock_guard<std::mutex> hold(lock_);
      requests_.push_back(request);
    }
    const Reply reply = handler_(request);
    std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
    text += "Content-Type: " + reply.contentType + "\r\nContent-Length: " + std::to_string(reply.body.size()) +
            "\r\nConnection: close\r\n\r\n" + reply.body;
    stream.Write(text);
  }
  if (ssl != nullptr) {
    // Sends the TLS closing alert while the socket is open; Run closes the descriptor afterwards,
    // as SSL_free leaves it alone.
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
}

// The static runs the work once, and later calls get the same result, a failure included. unshare
// moves just the calling thread, and threads started later inherit its network, so call this
// before starting any that need it.
TestSupport::PeerProblem EnterPrivateNetwork() {
  static TestSupport::PeerProblem problem = [] () -> TestSupport::PeerProblem {
    if (::unshare(CLONE_NEWNET) != 0) {
      return {"network namespace", std::string("unshare(CLONE_NEWNET): ") + std::strerror(errno)};
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // A new namespace starts with loopback down. The flags are read first so that IFF_UP is added
    // to those already set.
    const bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags |= IFF_UP, true) &&
                    ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    if (!up) return {"network namespace", std::string("cannot bring loopback up: ") + std::strerror(errno)};
    return {};
  }();
  return problem;
}

}  // namespace TestSupport
