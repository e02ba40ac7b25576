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
std::wstring GetAgentRegistrationAddress(const std::wstring& componentId);

}  // namespace OrvaInstaller

namespace MmsHelpers {

inline constexpr std::int32_t kDefaultHttpPort = 43234;

// The number after "port:" on a line of the management service's unit file;
// the default when the path is empty, the file or the line is missing, or the
// file is larger than 16384 bytes.
std::int32_t ReadHttpServerPort(const std::string& unitFilePath);

}  // namespace MmsHelpers
