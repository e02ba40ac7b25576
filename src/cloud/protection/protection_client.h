#pragma once

// The client of the agent's protection service on this machine
// ("http://localhost", port 6109): whether an uninstall password is needed
// and whether a password is right (sent only as its bcrypt hash).

#include <memory>
#include <string>

#include "net/http/transport.h"

namespace AntiTamperProtection {

class Client {
 public:
  virtual ~Client() = default;
  virtual bool IsPasswordRequired() = 0;
  virtual bool CheckPassword(const std::wstring& password) = 0;
};

class RestApiClient : public Client {
 public:
  explicit RestApiClient(const Http::Endpoint& service = {"http://localhost", 6109, false});
  bool IsPasswordRequired() override;
  bool CheckPassword(const std::wstring& password) override;

 private:
  std::unique_ptr<Http::Transport> transport_;
};

std::unique_ptr<Client> CreateClient();

}  // namespace AntiTamperProtection
