/*
 * Loads and saves the TLS verification flags and the proxy through one set of key names, negating
 * each flag on the way in and out.
 */
#include "agent/config/tolvyn_config.h"

#include "agent/config/config_parser.h"

namespace Tlv {
namespace {

constexpr char kSkipVerify[] = "tls/insecure-skip-verify";
constexpr char kSkipVerifyHost[] = "tls/insecure-skip-verify-host";
constexpr char kSkipVerifyPeer[] = "tls/insecure-skip-verify-peer";
constexpr char kHttpProxy[] = "env/http-proxy";

}  // namespace

TolvynConfig::TolvynConfig() { ReadTolvynConfig(*this); }

void ReadTolvynConfig(TolvynConfig& config) {
  const auto file = ConfigParser::Open("tolvyn");
  // Returns before any assignment, so the caller's values stay.
  if (file->IsEmpty()) return;
  // A missing key reads as "do not skip", so verification stays on unless the file turns it off.
  config.verifyTls = !file->GetBool(kSkipVerify, false);
  config.verifyHost = !file->GetBool(kSkipVerifyHost, false);
  config.verifyPeer = !file->GetBool(kSkipVerifyPeer, false);
  config.httpProxy = file->GetString(kHttpProxy, "");
}

void SaveTolvynConfig(const TolvynConfig& config) {
  const auto file = ConfigParser::Open("tolvyn");
  file->SetBool(kSkipVerify, !config.verifyTls);
  file->SetBool(kSkipVerifyHost, !config.verifyHost);
  file->SetBool(kSkipVerifyPeer, !config.verifyPeer);
  file->SetString(kHttpProxy, config.httpProxy);
  file->Save();
}

}  // namespace Tlv
