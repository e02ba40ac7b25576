/*
 * Answers HTTP requests on a loopback port from one background thread. That thread polls the
 * listener together with a pipe; the destructor's byte in the pipe ends the accept loop or a
 * stalled reply. A request is read up to its blank line, recorded under the lock, passed to the
 * handler and answered. The handler runs on the server's thread, so state it shares with the test
 * needs its own guarding.
 */
#include "support/script_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace WebTest {
namespace {

std::string Lower(std::string text) {
  // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
  // allow.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool SendAll(int socket, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop; MSG_NOSIGNAL turns a client's hang-up
    // into an error instead of a SIGPIPE that would end the test program.
    const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

Reply ServeContent(const Request& request, const std::string& content) {
  Reply reply;
  const std::string range = request.Header("range");
  std::size_t first = 0;
  std::size_t last = content.empty() ? 0 : content.size() - 1;
  // With 10 bytes of content, "bytes=4-" gives 4-9/10 and six bytes, and "bytes=2-50" is cut to
  // 2-9/10. Empty content gets a plain 200.
  if (range.rfind("bytes=", 0) == 0 && !content.empty()) {
    const std::size_t dash = range.find('-');
    first = std::stoul(range.substr(6, dash - 6));
    if (dash + 1 < range.size()) last = std::min(last, static_cast<std::size_t>(std::stoul(range.substr(dash + 1))));
    reply.status = 206;
    reply.headers.push_back({"Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                                  std::to_string(content.size())});
    reply.body = content.substr(first, last - first + 1);
  } else {
    reply.body = content;
  }
  if (request.method == "HEAD") {
    // Taken before the body is cleared; otherwise Answer would add a length of 0.
    reply.headers.push_back({"Content-Length", std::to_string(reply.body.size())});
    reply.body.clear();
  }
  return reply;
}

ScriptServer::ScriptServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in `address` is still 0, so bind picks a free one and getsockname reads it back.
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe(stopPipe_) != 0) {
    throw std::runtime_error("the scripted server cannot listen");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

ScriptServer::~ScriptServer() {
  (void)!::write(stopPipe_[1], "x", 1);
  // The thread polls these descriptors, so it must end before they are closed.
  thread_.join();
  ::close(listener_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
}

std::vector<Request> ScriptServer::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

void ScriptServer::Serve() {
  for (;;) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) return;
    // The byte is never read, so the pipe stays readable: a stop that ends a stall in Answer is
    // seen here again.
    if (waits[1].revents != 0) return;
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    Answer(connection);
    ::close(connection);
  }
}

void ScriptServer::Answer(int connection) {
  std::string text;
  char chunk[4096];
  while (text.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(connection, chunk, sizeof chunk, 0);
    if (n <= 0) return;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  Request request;
  std::size_t lineEnd = text.find("\r\n");
  const std::string first = text.substr(0, lineEnd);
  request.method = first.substr(0, first.find(' '));
  // What lies between the first and the last space: "GET /a HTTP/1.1" gives "/a".
  request.path = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
  for (std::size_t start = lineEnd + 2; (lineEnd = text.find("\r\n", start)) != start && lineEnd != std::string::npos;
       start = lineEnd + 2) {
    const std::string line = text.substr(start, lineEnd - start);
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    request.headers[Lower(line.substr(0, colon))] = value;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Recorded before the handler runs, so a test that has its reply finds the request. The lock
    // is released first, so a handler may call Requests().
    requests_.push_back(request);
  }
  const Reply reply = handler_(request);
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\nConnection: close\r\n";
  bool hasLength = false;
  for (const auto& [name, value] : reply.headers) {
    head += name + ": " + value + "\r\n";
    hasLength = hasLength || Lower(name) == "content-length";
  }
  // Counts the whole body even for a stall: with 100 bytes and stallAfter 10, the client is
  // promised 100 and gets 10.
  if (!hasLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  head += "\r\n";
  if (reply.stallAfter < 0) {
    SendAll(connection, head + reply.body);
    return;
  }
  SendAll(connection, head + reply.body.substr(0, static_cast<std::size_t>(reply.stallAfter)));
  pollfd waits[2] = {{stopPipe_[0], POLLIN, 0}, {connection, POLLIN, 0}};
  ::poll(waits, 2, -1);  // until the server stops or the client hangs up
}

}  // namespace WebTest
