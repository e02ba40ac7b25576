#pragma once
#include <cstddef>

#include "agent/errors/tlv_error.h"
#include "agent/records/rsa_key_pair.h"

// Flat functions: none on success, else a new record the caller frees with
// tlv_error_free. A null text or place answers code 1.

// Keeps copies of both PEM texts; the caller frees the pair with
// tlv_rsa_key_pair_free.
tlv_error_t* tlv_rsa_key_pair_load(const char* privatePem, std::size_t privateLength, const char* publicPem,
                                   std::size_t publicLength, RsaKeyPair** out);
tlv_error_t* tlv_rsa_key_pair_free(RsaKeyPair* pair);
// The name of the calling unit (must not be null); set before clients are used.
tlv_error_t* tlv_set_unit_name(const char* name);
