#pragma once

// What the server's service content names, as copies that outlive the
// session's replies: its managers, the inventory's root folder and its
// product.

#include <optional>

#include "vsphere/conversion/reply_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/records/server_records.h"

namespace VirtualWareRaw {

class VixSupp;

enum class ServiceManager { Authorization, CustomFields, GuestOperations, License, StorageResource };

// None when the server names no such manager.
std::optional<ManagedObjectReference> ServiceContentManager(VixSupp& session, ServiceManager manager);

// None when the server names no root folder.
std::optional<ManagedObjectReference> ServiceContentRootFolder(VixSupp& session);

// The service content's "about"; none when the server sends none.
std::optional<ServerAbout> ServiceContentAbout(VixSupp& session);
// A host's "config.product" value.
std::optional<ServerAbout> AboutValue(ReplyValue value);

}  // namespace VirtualWareRaw
