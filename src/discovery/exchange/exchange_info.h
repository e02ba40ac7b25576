#pragma once
#include <functional>
#include <memory>

#include "discovery/exchange/domain_directory.h"
#include "discovery/exchange/exchange_server_configuration.h"

// The installer's entry to the Exchange discovery.
namespace EnterpriseInstaller {

class ExchangeInfo {
 public:
  virtual ~ExchangeInfo() = default;
  // Fills the record with the local Exchange Server's configuration; true
  // when a local server was found and the directory knows it. Raises the
  // directory's and the registry's errors; a domain controller out of reach
  // has 0x15D007A in the chain.
  virtual bool Query(MsExchangeBackup::ExchangeServerConfiguration& configuration) = 0;
};

class ExchangeInfoImpl : public ExchangeInfo {
 public:
  using DirectoryMaker = std::function<std::shared_ptr<DedIzeriz::LdapFactory>()>;
  // The directory of this machine's domain with the caller's identity, unless
  // another directory is given (a test's own server).
  explicit ExchangeInfoImpl(DirectoryMaker makeDirectory = nullptr);
  bool Query(MsExchangeBackup::ExchangeServerConfiguration& configuration) override;

 private:
  DirectoryMaker makeDirectory_;
};

}  // namespace EnterpriseInstaller
