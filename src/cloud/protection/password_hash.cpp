/*
 * Builds a bcrypt setting from the fixed salt, then hashes the password under it with the system's
 * crypt library.
 */
#include "cloud/protection/password_hash.h"

#include <crypt.h>

#include <cstring>
#include <memory>

#include "cloud/protection/protection_errors.h"
#include "core/i18n/catalog.h"

namespace AntiTamperProtection {
namespace {

// The protection service compares hashes, so every installer uses this salt.
constexpr char kSaltInput[] = "Orva7Tamper2Salt";
// sizeof counts the terminating zero: 16 salt characters plus one.
static_assert(sizeof kSaltInput == 17);
constexpr unsigned long kCost = 12;

[[noreturn]] void Fail() {
  throw Common::Error(COMMON_ERROR_LOCATION, kHashFailed, Common::GetLocalizedString(Common::Msg::AntiTamperHashFailed));
}

}  // namespace

std::string CalculateHash(const std::string& password) {
  char setting[64] = {};
  if (crypt_gensalt_rn("$2a$", kCost, kSaltInput, sizeof kSaltInput, setting, sizeof setting) == nullptr) Fail();
  auto data = std::make_unique<crypt_data>();
  const char* hash = crypt_rn(password.c_str(), setting, data.get(), sizeof(crypt_data));
  // Failure can come as null or as a text beginning with '*', which no real hash does.
  if (hash == nullptr || hash[0] == '*') Fail();
  // The hash lies inside the work area, so it is copied before the wipe.
  std::string result(hash);
  // The work area held the password.
  explicit_bzero(data.get(), sizeof(crypt_data));
  return result;
}

}  // namespace AntiTamperProtection
