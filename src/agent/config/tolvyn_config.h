#pragma once
#include <string>

// The agent-core configuration ("tolvyn"). In memory the flags say verify;
// the file's keys say skip the verification, so each is the other negated.
namespace Tlv {

struct TolvynConfig {
  bool verifyTls = true;   // "tls/insecure-skip-verify"
  bool verifyHost = true;  // "tls/insecure-skip-verify-host"
  bool verifyPeer = true;  // "tls/insecure-skip-verify-peer"
  std::string httpProxy;   // "env/http-proxy"; empty: no proxy

  // Defaults, then the file (ReadTolvynConfig).
  TolvynConfig();
};

// A missing or empty file keeps the defaults.
void ReadTolvynConfig(TolvynConfig& config);
void SaveTolvynConfig(const TolvynConfig& config);

}  // namespace Tlv
