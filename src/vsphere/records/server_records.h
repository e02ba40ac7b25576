#pragma once

// What a server says about itself and its settings, copied out of the reply:
// its product, the custom field definitions and the roles.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VirtualWareRaw {

// The server's (or, through a vCenter, a host's) product.
struct ServerAbout {
  std::string fullName;
  std::string name;
  std::string vendor;
  std::string version;
  std::string build;
  std::string apiVersion;
  bool hasLicenseProductName = false;
  std::optional<std::string> instanceUuid;
};

struct CustomFieldDefinition {
  std::int32_t key = 0;
  std::string name;
  std::string type;
  // None: a field of every kind of object.
  std::optional<std::string> managedObjectType;
};

struct RoleDefinition {
  std::int32_t roleId = 0;
  std::vector<std::string> privileges;
};

}  // namespace VirtualWareRaw
