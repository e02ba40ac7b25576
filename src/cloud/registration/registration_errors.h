#pragma once

// The codes by which the device-flow registration ends, and the error kind
// that carries the registration server's reply: the wide text with the
// number "HttpStatus" and the narrow text "HttpResponse".

#include <cstdint>
#include <string>

#include "core/error/error.h"
#include "core/error/error_kind.h"

namespace OrvaInstaller {

inline constexpr std::uint32_t kRegistrationCodeExpiredCode = 0x627549;
inline constexpr std::uint32_t kRegistrationNotConfirmedCode = 0x62754A;
inline constexpr std::uint32_t kRegistrationToolParametersCode = 0x62754B;
inline constexpr std::uint32_t kRegistrationToolNoConnectionCode = 0x62754C;
inline constexpr std::uint32_t kRegistrationToolFailedCode = 0x62754D;
inline constexpr std::uint32_t kRegistrationToolAccessDeniedCode = 0x62754E;
inline constexpr std::uint32_t kRegistrationToolServerUnavailableCode = 0x62754F;
inline constexpr std::uint32_t kRegistrationTokenPollFailedCode = 0x627550;
inline constexpr std::uint32_t kRegistrationToolLdapCode = 0x62757A;
// The tool kept answering an exit code it does not document.
inline constexpr std::uint32_t kRegistrationToolUnknownExitCode = 0x62757B;

inline constexpr Common::ErrorKind kRegistrationServerErrorKind{true, "WNA", "HttpStatus,HttpResponse,$module"};

// Code 0 gives the empty error.
Common::Error MakeRegistrationServerError(Common::ErrorLocation location, std::uint32_t code,
                                          const std::wstring& text, std::int32_t status, const std::string& body);

// The parameters of the error's first node (also after the error crossed
// threads serialised); 0 and empty when it has none.
std::int32_t RegistrationServerStatus(const Common::Error& error);
std::string RegistrationServerBody(const Common::Error& error);

}  // namespace OrvaInstaller
