#pragma once
#include <cstdint>
#include <string>

namespace Http {

// A server's host and port as the agent-core client reports them.
struct ServerAddress {
  std::string host;
  std::uint32_t port = 0;
  bool secure = false;  // true forces "https://"
};

// The parts of an address text: [scheme "://"] host [":" port] [path] ["?" query].
// Never fails: missing parts are empty (port 0).
class SimpleUri {
 public:
  explicit SimpleUri(const std::string& text);
  const std::string& Scheme() const { return scheme_; }
  const std::string& Host() const { return host_; }
  std::uint32_t Port() const { return port_; }
  const std::string& Path() const { return path_; }
  const std::string& Query() const { return query_; }

 private:
  std::string scheme_;
  std::string host_;
  std::uint32_t port_ = 0;
  std::string path_;
  std::string query_;
};

}  // namespace Http
