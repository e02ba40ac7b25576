/*
 * Flat wrappers over the Tlv key pair and settings calls, answering with an error record or null.
 * Loading turns a standard exception into a record, so callers get a return value instead.
 */
#include "agent/records/key_pair_functions.h"

#include <exception>

#include "agent/errors/tlv_log.h"
#include "agent/transfer/library_settings.h"

tlv_error_t* tlv_rsa_key_pair_load(const char* privatePem, std::size_t privateLength, const char* publicPem,
                                   std::size_t publicLength, RsaKeyPair** out) {
  // Only the pointers are checked: a non-null text of length 0 is stored as an empty PEM. On
  // failure *out keeps its old value, because it is assigned only after the pair exists.
  if (privatePem == nullptr || publicPem == nullptr || out == nullptr) return Tlv::NewError(Tlv::kNullArgument);
  try {
    *out = Tlv::CreateRsaKeyPair(privatePem, privateLength, publicPem, publicLength);
    return nullptr;
  } catch (const std::exception& error) {
    Tlv::TlvLog(Tlv::kLogErr, std::string("failed to load rsa key pair: ") + error.what());
    return Tlv::NewError(Tlv::kInternalError, error.what());
  }
}

tlv_error_t* tlv_rsa_key_pair_free(RsaKeyPair* pair) {
  if (pair == nullptr) return Tlv::NewError(Tlv::kNullArgument);
  Tlv::ReleaseRsaKeyPair(pair);
  return nullptr;
}

tlv_error_t* tlv_set_unit_name(const char* name) {
  Tlv::SetUnitName(name);
  return nullptr;
}
