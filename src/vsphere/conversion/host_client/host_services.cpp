/*
 * Turns the service list of a typed reply value into records; a value of another type gives none,
 * which differs from an empty list for a host without services.
 */
#include "vsphere/conversion/host_client/host_services.h"

#include "soapH.h"
#include "vsphere/connection/value_as.h"

namespace VirtualWareRaw {

std::optional<std::vector<HostServiceRecord>> HostServicesValue(ReplyValue value) {
  const auto* info = detail::ValueAs<ns1__HostServiceInfo>(value);
  if (info == nullptr) return std::nullopt;
  std::vector<HostServiceRecord> services;
  for (const ns1__HostService* service : info->service) {
    if (service != nullptr) services.push_back({service->key, service->label, service->running});
  }
  return services;
}

}  // namespace VirtualWareRaw
