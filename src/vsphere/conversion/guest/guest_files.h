#pragma once

// Guest folder listings and file transfers as plain records.

#include <optional>

#include "vsphere/records/guest_file_entry.h"
#include "vsphere/records/guest_records.h"

class ns1__FileTransferInformation;
class ns1__GuestFileInfo;
class ns1__GuestListFileInfo;

namespace VirtualWareRaw {

GuestFileEntry ReadGuestFile(const ns1__GuestFileInfo& info);

// None when there is no page, or an entry of it is missing.
std::optional<GuestFileListing> ReadGuestFileListing(const ns1__GuestListFileInfo* page);

// None when there is no answer.
std::optional<GuestFileTransfer> ReadGuestFileTransfer(const ns1__FileTransferInformation* transfer);

}  // namespace VirtualWareRaw
