#pragma once
#include <cstdint>

#include "platform/security/cert_store.h"

// CertGetNameStringW for the simple display name: the subject's (or, with
// CERT_NAME_ISSUER_FLAG, the issuer's) first common name, else
// organizational unit, else organization, else e-mail address attribute, else
// the first e-mail address of the alternative names, else the name's first
// attribute. Answers the number of characters written with the terminator
// (the size needed when name is null; a short buffer gets the truncated,
// terminated text); 1 and an empty text when there is no such name, the
// certificate cannot be read, or another type is asked.
namespace Platform {

inline constexpr std::uint32_t CERT_NAME_SIMPLE_DISPLAY_TYPE = 4;
inline constexpr std::uint32_t CERT_NAME_ISSUER_FLAG = 0x1;

std::uint32_t CertGetNameStringW(const CERT_CONTEXT* context, std::uint32_t type, std::uint32_t flags,
                                 const void* typePara, wchar_t* name, std::uint32_t count) noexcept;

}  // namespace Platform
