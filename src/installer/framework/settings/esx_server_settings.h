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
  // Stores the server as SetServer does, with its certificate pinned by its
  // SHA-256 fingerprint ("AA:BB:...") for this host only: the later checks
  // of the host trust that certificate whoever signed it, and no other.
  // Logged.
  virtual void SetPinnedServer(const std::wstring& host, const std::wstring& user, const std::wstring& password,
                               const std::wstring& fingerprint) = 0;
  // A step that connects to the host with the credentials and fails with the
  // connection's error; its Cancel ends the connection at once. It trusts
  // the host as the settings say when it is made.
  virtual std::unique_ptr<EnterpriseInstaller::Operation> CreateCheckOperation(const std::wstring& host,
                                                                              const std::wstring& user,
                                                                              const std::wstring& password) = 0;
  // As CreateCheckOperation, trusting the host's certificate by this
  // fingerprint alone; nothing is stored.
  virtual std::unique_ptr<EnterpriseInstaller::Operation> CreatePinnedCheckOperation(
      const std::wstring& host, const std::wstring& user, const std::wstring& password,
      const std::wstring& fingerprint) = 0;
};

using ESXServerSettingsPtr = std::shared_ptr<ESXServerSettings>;

}  // namespace OrvaInstaller
