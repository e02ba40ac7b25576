#pragma once
#include <cstdint>

#include "platform/linux/registry/registry_store.h"
#include "platform/security/token.h"

// The access check of a key, with the calling thread's last answer kept:
// a read checks the same key for the same token again and again. A decoded
// descriptor is never changed (a change to a key stores a new one) and a
// token's user and groups never change, so the same descriptor, token and
// rights give the same answer; rights for which privileges weigh, which can
// change, are always checked afresh.
namespace Platform::RegistryAccess {

// AccessCheck of security for token with the key's generic mapping: 0 with
// the granted rights, or its error.
std::uint32_t CheckKeyAccess(const RegistryStore::SharedSecurity& security, const AccessToken& token,
                             std::uint32_t desired, std::uint32_t& granted);

}  // namespace Platform::RegistryAccess
