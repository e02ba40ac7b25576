#pragma once
#include <functional>
#include <memory>

#include "discovery/exchange/exchange_server_configuration.h"

// The installer's entry to the Exchange discovery.
namespace EnterpriseInstaller {

class ExchangeInfo {
 public:
  virtual ~ExchangeInfo() = default;
  // Fills the record with the local Exchange Server's configuration; true
  // when a local server was found and the directory knows it. Raises the
  // directory's and the registry's errors.
  virtual bool Query(MsExchangeBackup::ExchangeServerConfiguration& configuration) = 0;
};

class ExchangeInfoImpl : public ExchangeInfo {
 public:
  using FactoryMaker = std::function<std::shared_ptr<DedIzeriz::LdapFactory>()>;
  // The directory of this machine's domain unless a test gives its own.
  explicit ExchangeInfoImpl(FactoryMaker makeFactory = nullptr);
  bool Query(MsExchangeBackup::ExchangeServerConfiguration& configuration) override;

 private:
  FactoryMaker makeFactory_;
};

}  // namespace EnterpriseInstaller
