/*
 * Checks that the proxy options agree with each other and that a port in a used address is valid.
 * Run takes one of two paths: with the mode option given, the mode decides whether the address
 * matters; without it, address, login and password are judged by each other.
 */
#include "app/option_checks/http_proxy_options_check.h"

#include "app/option_checks/option_issues.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/framework/settings/http_proxy_settings.h"
#include "net/socket/port_number.h"

namespace OrvaInstaller {
namespace {

constexpr char kProxy[] = "http-proxy";
constexpr char kAddress[] = "http-proxy-address";
constexpr char kLogin[] = "http-proxy-login";
constexpr char kPassword[] = "http-proxy-password";

}  // namespace

void HttpProxyOptionsCheck::CheckAddressPort(EnterpriseInstaller::IssueConsumer& consumer) const {
  // The port is read from the address as the proxy settings read it; one
  // that is not a port would otherwise become port 0 there.
  const std::wstring address = processor_->GetOption(kAddress);
  const std::optional<std::wstring> port = SplitProxyAddress(address).port;
  // An address without a port passes; only a port that is present and does not parse is reported,
  // together with the whole address.
  if (port && !Network::ParsePortNumber(*port)) {
    ReportOptionIssue(consumer, Common::Msg::OptionIssueInvalidValue, kAddress, address);
  }
}

HttpProxyOptionsCheck::HttpProxyOptionsCheck(std::shared_ptr<OptionsProcessor> processor)
    : processor_(std::move(processor)) {}

void HttpProxyOptionsCheck::Run(EnterpriseInstaller::IssueConsumer& consumer) {
  const GivenOptions given(*processor_, {kProxy, kAddress, kLogin, kPassword});
  if (!given.Any()) return;
  const bool proxy = given[0], address = given[1], login = given[2], password = given[3];

  if (proxy) {
    // With the mode given, login and password are optional whatever it is.
    const std::wstring mode = processor_->GetOption(kProxy);
    // Only "custom" needs the address. Under "none" or "system" a given address is neither
    // required nor examined, so a bad port in it raises no issue.
    if (mode == EnterpriseInstaller::kProxyModeCustom) {
      if (!address) {
        ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredByValue, kAddress, kProxy, mode);
      } else {
        CheckAddressPort(consumer);
      }
    } else if (mode != EnterpriseInstaller::kProxyModeNone && mode != EnterpriseInstaller::kProxyModeSystem) {
      ReportOptionIssue(consumer, Common::Msg::OptionIssueInvalidValue, kProxy, mode);
    }
    return;
  }
  // Without a mode, an address may stand alone.
  if (address) CheckAddressPort(consumer);
  // One issue covers the missing address even when both login and password are given; it then
  // names the login.
  if ((login || password) && !address) {
    ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredBy, kAddress, login ? kLogin : kPassword);
  }
  // A login alone therefore yields two issues, one for the address and one for the password.
  if (login && !password) ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredBy, kPassword, kLogin);
  if (password && !login) ReportOptionIssue(consumer, Common::Msg::OptionIssueRequiredBy, kLogin, kPassword);
}

}  // namespace OrvaInstaller
