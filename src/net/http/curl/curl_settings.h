#pragma once
#include <string>

// The machine's settings of the HTTP layer under HKEY_LOCAL_MACHINE
// "SOFTWARE\Quorbel\Keepmere\Settings\CurlOptions".
namespace Http {

// "CACertificatesLocation" as UTF-8; empty (and traced as 0x02470002) when it
// cannot be read.
std::string GetCACertificatesLocation();

// "VerifyHost" and "VerifyPeer"; 1 when they cannot be read, so a missing
// value never turns verification off.
int ReadVerifyHostSetting();
int ReadVerifyPeerSetting();

}  // namespace Http
