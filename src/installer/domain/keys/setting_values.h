#pragma once

// The values of unit settings the installer compares against. Comparisons
// are exact: only "1" is true and only "0" is false.

namespace EnterpriseInstaller {

inline constexpr wchar_t kTrueValue[] = L"1";
inline constexpr wchar_t kFalseValue[] = L"0";

// "settings.mode" of the unit "registration".
inline constexpr wchar_t kRegistrationByCredentials[] = L"by-credentials";
inline constexpr wchar_t kRegistrationByToken[] = L"by-token";
inline constexpr wchar_t kRegistrationDeviceFlow[] = L"device-flow";
inline constexpr wchar_t kRegistrationScript[] = L"script";
inline constexpr wchar_t kRegistrationSkip[] = L"skip";
inline constexpr wchar_t kRegistrationRefresh[] = L"refresh";

// "settings.transport" of the unit "registration".
inline constexpr wchar_t kTransportCaBundle[] = L"https-ca-bundle";
inline constexpr wchar_t kTransportCaSystem[] = L"https-ca-system";
inline constexpr wchar_t kTransportPinnedPublicKey[] = L"https-pinned-public-key";
inline constexpr wchar_t kTransportHttps[] = L"https";

// "settings.mode" of the unit "httpProxy"; any mode but "none" enables it.
inline constexpr wchar_t kProxyModeNone[] = L"none";
inline constexpr wchar_t kProxyModeSystem[] = L"system";
inline constexpr wchar_t kProxyModeCustom[] = L"custom";

// "settings.serviceUser.account" of a component.
inline constexpr wchar_t kServiceAccountSystem[] = L"system";
inline constexpr wchar_t kServiceAccountNew[] = L"new";
inline constexpr wchar_t kServiceAccountCustom[] = L"custom";

}  // namespace EnterpriseInstaller
