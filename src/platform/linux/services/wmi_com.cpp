/*
 * Keeps COM's initialization rules without a COM runtime: each thread counts its own
 * initializations under one threading model, while the security setting is a single flag for the
 * whole process.
 */
#include <atomic>

#include "platform/services/wmi.h"

namespace Platform {
namespace {

struct Apartment {
  std::uint32_t count = 0;
  std::uint32_t model = 0;
};

thread_local Apartment t_apartment;
std::atomic<bool> g_securitySet{false};

}  // namespace

HRESULT CoInitializeEx(void*, std::uint32_t coinit) {
  if (coinit != COINIT_MULTITHREADED && coinit != COINIT_APARTMENTTHREADED) return Hr::E_INVALIDARG;
  if (t_apartment.count == 0) {
    t_apartment = {1, coinit};
    return Hr::S_OK;
  }
  // A repeated call must name the same model. It then gives S_FALSE and still needs its own
  // CoUninitialize.
  if (t_apartment.model != coinit) return Hr::RPC_E_CHANGED_MODE;
  ++t_apartment.count;
  return Hr::S_FALSE;
}

void CoUninitialize() {
  if (t_apartment.count > 0) --t_apartment.count;
}

bool IsComInitialized() { return t_apartment.count > 0; }

HRESULT CoInitializeSecurity() {
  if (!IsComInitialized()) return Hr::CO_E_NOTINITIALIZED;
  // The exchange lets one caller alone see false, even when threads race.
  return g_securitySet.exchange(true) ? Hr::RPC_E_TOO_LATE : Hr::S_OK;
}

void ResetComSecurityForTesting() { g_securitySet = false; }

HRESULT CoSetProxyBlanket(const void* proxy) { return proxy == nullptr ? Hr::E_INVALIDARG : Hr::S_OK; }

}  // namespace Platform
