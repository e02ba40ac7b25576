#pragma once

// The cloud address that the agent already installed here is registered
// with, as its local management service (or a storage node's service)
// reports it. Never fails for a service that is absent or answers badly:
// the address is then empty.

#include <cstdint>
#include <functional>
#include <string>

namespace OrvaInstaller {

// The HTTP port of the local management service.
using ManagementPortSource = std::function<std::int32_t()>;

// "agentCore" asks the management service, "storageNode" the storage node's
// service on 43239; any other id raises 0x624E20. Errors of the port source
// propagate.
std::wstring GetAgentRegistrationAddress(const std::wstring& componentId,
                                         const ManagementPortSource& managementPort);
// The management service's port from its unit file, which the agent's
// settings name (the settings library is initialised for the read and
// released after it, also when the read fails; an initialisation failure
// propagates).
std::wstring GetAgentRegistrationAddress(const std::wstring& componentId);

}  // namespace OrvaInstaller
