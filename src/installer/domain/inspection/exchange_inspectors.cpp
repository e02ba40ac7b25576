/*
 * Decides whether the machine meets the needs of the Exchange related agents and turns what is
 * wrong into messages. Validators answer with errors, which the strategy classes translate into
 * localized messages while a validation runs; a strategy that saw a failure also keeps the next
 * stage from running. ExchangeInspector collects the results of the local server check and of the
 * PowerShell check in separate buffers, and only then chooses what the caller's consumer receives.
 */
#include "installer/domain/inspection/exchange_inspectors.h"

#include <vector>

#include "core/i18n/catalog.h"
#include "core/registry/registry_key.h"
#include "core/system/windows_version.h"
#include "discovery/diagnostics/validation.h"
#include "discovery/exchange/installation_validator.h"
#include "discovery/exchange/domain_directory.h"
#include "discovery/exchange/powershell_validators.h"

namespace EnterpriseInstaller {
namespace {

Message Text(std::int32_t code, Common::MessageKey key) { return Message{code, Common::GetLocalizedString(key)}; }

// Keeps the messages it receives and whether one was an error.
class ErrorTrigger : public MessageConsumer {
 public:
  void Consume(const Message& message) override {
    if (message.IsError()) errorSeen_ = true;
    // Messages are held back, not forwarded, because the owner decides after the check whether
    // they are passed on at all.
    messages_.push_back(message);
  }
  bool ErrorSeen() const noexcept { return errorSeen_; }
  void PassTo(MessageConsumer& consumer) const {
    for (const Message& m : messages_) consumer.Consume(m);
  }

 private:
  std::vector<Message> messages_;
  bool errorSeen_ = false;
};

// Reports each failure of a validator it is given and remembers one was seen.
class ErrorStrategy : public DedIzeriz::ErrorHandlingStrategy {
 public:
  explicit ErrorStrategy(MessageConsumer& consumer) : consumer_(consumer) {}
  Common::Error OnError(const Common::Error& error) override {
    // Set for every failure, including one that Report turns into a mere warning. ErrorSeen of a
    // strategy therefore means that a validator failed, while ErrorSeen of ErrorTrigger means that
    // an error message was received.
    errorSeen_ = true;
    Report(error);
    return error;
  }
  bool ErrorSeen() const noexcept { return errorSeen_; }

 protected:
  virtual void Report(const Common::Error& error) = 0;
  // Held by reference, so the consumer must outlive the strategy.
  MessageConsumer& consumer_;

 private:
  bool errorSeen_ = false;
};

// Only a missing cumulative update becomes an error message; any other failure is a warning.
// Either one ends DolmPrerequisitesInspector before its PowerShell stage.
class InstallationErrorStrategy : public ErrorStrategy {
 public:
  using ErrorStrategy::ErrorStrategy;

 protected:
  void Report(const Common::Error& error) override {
    if (!error.FindByCode(Exchange::Diagnostics::Impl::kCumulativeUpdateMissing).IsEmpty())
      consumer_.Consume(Text(kMessageError, Common::Msg::Exchange2013Cu1Required));
    else
      consumer_.Consume(Text(kMessageWarning, Common::Msg::ExchangeInstallationCheckFailed));
  }
};

// Only missing PowerShell becomes an error message. Any other failure is a warning, which ends the
// check but does not make ExchangeInspector regard the local server as failed.
class PowerShellErrorStrategy : public ErrorStrategy {
 public:
  using ErrorStrategy::ErrorStrategy;

 protected:
  void Report(const Common::Error& error) override {
    if (!error.FindByCode(MsExchange::kPowerShellMissing).IsEmpty())
      consumer_.Consume(Text(kMessageError, Common::Msg::ExchangePowerShellCorrupted));
    else
      consumer_.Consume(Text(kMessageWarning, Common::Msg::ExchangePowerShellCheckFailed));
  }
};

void ExaminePowerShellPrerequisites(MessageConsumer& consumer) {
  // Code 0 means that the prerequisites are met.
  const Common::Error error = MsExchange::CreatePowerShellPrerequisitesValidator()->Validate();
  if (error.GetCode() != 0) consumer.Consume(Message{kMessageError, error.GetText()});
}

// One lenient AND over the validator, its failures reported by the strategy;
// true when the run itself answered a failure.
bool RunLenient(std::unique_ptr<DedIzeriz::Diagnostics::Validator> validator,
                const std::shared_ptr<ErrorStrategy>& strategy) {
  auto validation = DedIzeriz::Diagnostics::CreateLenientAndValidation();
  // The strategy is shared with the caller, who can still ask it for ErrorSeen after the
  // validation is gone.
  validation->Add(std::move(validator), DedIzeriz::EHM_SILENT, strategy);
  return validation->Validate().GetCode() != 0;
}

}  // namespace

void Office365Inspector::Examine(MessageConsumer& consumer) { ExaminePowerShellPrerequisites(consumer); }

void DolmDocBackupInspector::Examine(MessageConsumer& consumer) { ExaminePowerShellPrerequisites(consumer); }

DolmPrerequisitesInspector::DolmPrerequisitesInspector(
    std::shared_ptr<MsExchangeBackup::ExchangeServerConfiguration> configuration)
    : configuration_(std::move(configuration)) {}

void DolmPrerequisitesInspector::Examine(MessageConsumer& consumer) {
  auto installation = std::make_shared<InstallationErrorStrategy>(consumer);
  // The result of the run and the strategy are read separately: a failed run adds a warning but
  // does not by itself end the examination, while a failure seen by the strategy does.
  if (RunLenient(Exchange::Diagnostics::Impl::CreateInstallationValidator(*configuration_), installation))
    consumer.Consume(Text(kMessageWarning, Common::Msg::ExchangeInstallationCheckFailed));
  if (installation->ErrorSeen()) return;
  auto powerShell = std::make_shared<PowerShellErrorStrategy>(consumer);
  if (RunLenient(MsExchange::CreatePowerShellValidator(configuration_->versionCode), powerShell))
    consumer.Consume(Text(kMessageWarning, Common::Msg::ExchangePowerShellCheckFailed));
  if (powerShell->ErrorSeen()) return;
  const Windows::RegistryKey registry(Platform::HKEY_LOCAL_MACHINE, 0);
  // Only the value 1 gives the warning; any other number counts as an enabled writer.
  if (registry.GetDWord(L"SYSTEM\\CurrentControlSet\\Services\\MSExchangeIS\\ParametersSystem",
                        L"Disable Exchange Writer", 0) == 1)
    consumer.Consume(Text(kMessageWarning, Common::Msg::ExchangeVssWriterDisabled));
}

// A null argument is replaced here, so Examine can use exchangeInfo_ without testing it.
ExchangeInspector::ExchangeInspector(std::shared_ptr<ExchangeInfo> exchangeInfo)
    : exchangeInfo_(exchangeInfo ? std::move(exchangeInfo) : std::make_shared<ExchangeInfoImpl>()) {}

void ExchangeInspector::Examine(MessageConsumer& consumer) {
  if (WindowsDiscovering::IsVersionLess({5, 1, 2, 0})) {
    consumer.Consume(Text(kMessageError, Common::Msg::ExchangeRequiresWindows2003Sp2));
    return;
  }
  ErrorTrigger exchange;
  // Becomes true only when the query finds a server and its check yields no error message;
  // warnings do not prevent it. An exception from either step leaves it false.
  bool exchangePassed = false;
  try {
    auto configuration = std::make_shared<MsExchangeBackup::ExchangeServerConfiguration>();
    if (exchangeInfo_->Query(*configuration)) {
      DolmPrerequisitesInspector(configuration).Examine(exchange);
      exchangePassed = !exchange.ErrorSeen();
    }
  } catch (const Common::Error& error) {
    // A Common::Error from the discovery does not leave this method. An unavailable domain
    // controller is buffered as an error message, and any other cause just counts as no passing
    // server.
    if (!error.FindByCode(DedIzeriz::kDomainControllerUnavailable).IsEmpty())
      exchange.Consume(Text(kMessageError, Common::Msg::ExchangeDomainControllerUnavailable));
  }
  ErrorTrigger powerShell;
  DolmDocBackupInspector().Examine(powerShell);
  // A passing local server is enough, whatever the PowerShell check found.
  if (exchangePassed) return;
  // Without a passing server, met PowerShell prerequisites still allow remote backup, so one
  // warning replaces the buffered details.
  if (!powerShell.ErrorSeen()) {
    consumer.Consume(Text(kMessageWarning, Common::Msg::ExchangeRemoteBackupOnly));
    return;
  }
  consumer.Consume(Text(kMessageError, Common::Msg::ExchangeServerRequired));
  // The general error goes out first and its causes follow. If the query merely found no server,
  // this buffer is empty and only the PowerShell messages are added.
  if (exchange.ErrorSeen()) exchange.PassTo(consumer);
  powerShell.PassTo(consumer);
}

}  // namespace EnterpriseInstaller
