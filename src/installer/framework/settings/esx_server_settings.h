#pragma once

// The vCenter or ESX host and the credentials the ESX agent is installed
// with (unit "agentForEsx"), and the step that checks them.

#include <memory>
#include <string>

#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class ESXServerSettings {
 public:
  ESXServerSettings() = default;
  ESXServerSettings(const ESXServerSettings&) = delete;
  ESXServerSettings& operator=(const ESXServerSettings&) = delete;
  virtual ~ESXServerSettings() = default;

  // The ESX agent is to be installed.
  virtual bool IsNeeded() = 0;
  // Host, user and password are all given (or, when not required, no host).
  virtual bool IsComplete() = 0;
  virtual std::wstring GetHost() = 0;
  virtual std::wstring GetUser() = 0;
  virtual std::wstring GetPassword() = 0;
  virtual void SetServer(const std::wstring& host, const std::wstring& user, const std::wstring& password) = 0;
  // Pins the host's certificate by its SHA-256 fingerprint ("AA:BB:..."):
  // the checks of that host trust it whoever signed it, and no other
  // certificate. Logged.
  virtual void TrustCertificate(const std::wstring& host, const std::wstring& fingerprint) = 0;
  // A step that connects to the host with the credentials and fails with the
  // connection's error; its Cancel ends the connection at once.
  virtual std::unique_ptr<EnterpriseInstaller::Operation> CreateCheckOperation(const std::wstring& host,
                                                                              const std::wstring& user,
                                                                              const std::wstring& password) = 0;
};

using ESXServerSettingsPtr = std::shared_ptr<ESXServerSettings>;

}  // namespace OrvaInstaller
