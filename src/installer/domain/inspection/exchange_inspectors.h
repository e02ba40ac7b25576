#pragma once
#include <memory>

#include "discovery/exchange/exchange_info.h"
#include "installer/domain/inspection/inspector.h"

// Checks for the agents that work with Microsoft Exchange, Office 365 and
// document backup.
namespace EnterpriseInstaller {

// An error with the validator's text when PowerShell 2 or the .NET runtime
// of its adapter is missing.
class Office365Inspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// The same check as Office365Inspector.
class DolmDocBackupInspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// The local Exchange Server's installation, PowerShell and VSS writer.
class DolmPrerequisitesInspector : public Inspector {
 public:
  explicit DolmPrerequisitesInspector(std::shared_ptr<MsExchangeBackup::ExchangeServerConfiguration> configuration);
  void Examine(MessageConsumer& consumer) override;

 private:
  std::shared_ptr<MsExchangeBackup::ExchangeServerConfiguration> configuration_;
};

// Windows 2003 SP2, then the local Exchange Server and PowerShell: an Exchange
// that cannot be found is an error only when PowerShell is missing too.
class ExchangeInspector : public Inspector {
 public:
  // The local Exchange discovery unless a test gives its own.
  explicit ExchangeInspector(std::shared_ptr<ExchangeInfo> exchangeInfo = nullptr);
  void Examine(MessageConsumer& consumer) override;

 private:
  std::shared_ptr<ExchangeInfo> exchangeInfo_;
};

}  // namespace EnterpriseInstaller
