#pragma once
#include <cstdint>

// The parameters of a registration; texts are NUL-terminated, owned by the
// caller, and null where a text is absent.
struct tlv_registration_params_t {
  const char* server = nullptr;
  std::int32_t onPremises = 0;  // 0: a cloud registration
  const char* zmqClientPublicKey = nullptr;
  const char* tenantId = nullptr;
  const char* clusterId = nullptr;
  const char* deploymentTag = nullptr;
  const char* oauthClientSecret = nullptr;
  std::uint8_t clean = 0;
  const char* origin = nullptr;
};
