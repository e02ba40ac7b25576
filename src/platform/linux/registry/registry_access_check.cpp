/*
 * Decides what a token may do on a registry key and keeps one answer per thread. Rights that weigh
 * privileges go straight to AccessCheck and leave the kept answer alone; other requests reuse it
 * when descriptor, token id and desired rights all match, and replace it otherwise.
 */
#include "platform/linux/registry/registry_access_check.h"

namespace Platform::RegistryAccess {
namespace {

struct LastKeyAnswer {
  // Held, so no other descriptor is made at its address while it is kept.
  RegistryStore::SharedSecurity security;
  std::uint64_t token = 0;
  std::uint32_t desired = 0;
  std::uint32_t status = 0;
  std::uint32_t granted = 0;
};
thread_local LastKeyAnswer tLastKeyAnswer;

}  // namespace

std::uint32_t CheckKeyAccess(const RegistryStore::SharedSecurity& security, const AccessToken& token,
                             std::uint32_t desired, std::uint32_t& granted) {
  const GenericMapping& mapping = RegistryStore::KeyMapping();
  constexpr std::uint32_t kGenericRights =
      Win32::GENERIC_READ | Win32::GENERIC_WRITE | Win32::GENERIC_EXECUTE | Win32::GENERIC_ALL;
  // Generic rights are expanded first, so that the test below also sees a privilege-weighing right
  // that a generic one stands for.
  const std::uint32_t mapped = (desired & kGenericRights) != 0 ? MapGenericMask(desired, mapping) : desired;
  if ((mapped & kRightsWeighingPrivileges) != 0)
    return AccessCheck(*security, token, desired, mapping, granted);
  LastKeyAnswer& last = tLastKeyAnswer;
  if (last.security != security || last.token != token.Id() || last.desired != desired) {
    std::uint32_t answer = 0;
    const std::uint32_t status = AccessCheck(*security, token, desired, mapping, answer);
    last = LastKeyAnswer{security, token.Id(), desired, status, answer};
  }
  // A refusal leaves granted as the caller had it.
  if (last.status == 0) granted = last.granted;
  return last.status;
}

}  // namespace Platform::RegistryAccess
