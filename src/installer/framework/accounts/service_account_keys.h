#pragma once

// The properties of a component unit that describe the logon account of the
// Windows services it installs. The presence of the account kind marks a
// component with a service account.

namespace OrvaInstaller::ServiceAccountKey {

// "system", "new" or "custom".
inline constexpr char kAccount[] = "settings.serviceUser.account";
inline constexpr char kLogin[] = "settings.serviceUser.login";
inline constexpr char kPassword[] = "settings.serviceUser.password";
// "1" when the component needs a password for its account.
inline constexpr char kPasswordRequired[] = "settings.serviceUser.passwordRequired";
// "1" when the component should run under an administrator account.
inline constexpr char kAdministratorIsPrefered[] = "settings.serviceUser.administratorIsPrefered";

}  // namespace OrvaInstaller::ServiceAccountKey
