/*
 * Keeps one process-wide function pointer that can be swapped and read atomically.
 */
#include "core/system/vsphere_connection_check.h"

#include <atomic>

namespace VirtualWareRaw {
namespace {

std::atomic<ConnectionCheck>& Registered() {
  // A local static is initialised on first use, so registering works during static initialisation
  // too.
  static std::atomic<ConnectionCheck> registered{nullptr};
  return registered;
}

}  // namespace

ConnectionCheck RegisterConnectionCheck(ConnectionCheck check) { return Registered().exchange(check); }

ConnectionCheck RegisteredConnectionCheck() { return Registered().load(); }

}  // namespace VirtualWareRaw
