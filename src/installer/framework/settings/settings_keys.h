#pragma once

// The properties of the settings units that the settings services read and
// write (unit ids: installer/domain/keys).

namespace OrvaInstaller::SettingsKey {

// Unit "httpProxy".
inline constexpr char kProxyMode[] = "settings.mode";
// A host, a colon and the port; a host alone; an IPv6 literal in brackets.
inline constexpr char kProxyAddress[] = "settings.address";
inline constexpr char kProxyLogin[] = "settings.login";
inline constexpr char kProxyPassword[] = "settings.password";
inline constexpr char kProxyUseForInternalCommunications[] = "settings.useForInternalCommunications";

// Unit "agentForEsx".
inline constexpr char kEsxHost[] = "settings.esxServer.host";
inline constexpr char kEsxUser[] = "settings.esxServer.user";
inline constexpr char kEsxPassword[] = "settings.esxServer.password";

// Unit "product".
inline constexpr char kTargetDir[] = "settings.targetDir";

}  // namespace OrvaInstaller::SettingsKey
