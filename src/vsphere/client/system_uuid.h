#pragma once

// The BIOS UUID of the machine the program runs on (the client's
// FindSelfVirtualMachine looks up the host's machine that carries it).
// The UUID is read from the SMBIOS firmware table, else from WMI's
// Win32_ComputerSystemProduct, and brought to one byte order: its GUID text
// shows the 16 bytes of the SMBIOS UUID field as the table stores them. WMI
// writes the first three groups byte-reversed, so its value is swapped back.

#include <optional>
#include <string>

#include "core/error/error.h"
#include "core/system/guid.h"

namespace VirtualWareRaw {

// The zero GUID when both sources fail (both errors traced at level 4, WMI
// first) or WMI lists no product; never raises.
Common::Guid GetSystemUuid();

// 0x530179 with the SMBIOS error as cause when the table or its System
// Information structure cannot be read.
Common::Error GetBiosUuidFromFirmwareTable(Common::Guid& uuid);
// 0x53017A with the WMI error as cause. No product, or a UUID text that does
// not parse, leaves the GUID as it was and is no error.
Common::Error GetBiosUuidFromWmi(Common::Guid& uuid);

// Data1 reversed as 32 bits, Data2 and Data3 as 16 bits; Data4 as it is.
Common::Guid SwapGuidByteOrder(const Common::Guid& uuid);

// GetSystemUuid as lower-case GUID text, read once per process.
std::string GetSelfUuidText();
// Forgets the kept text: tests change the emulated firmware between cases.
void ForgetSelfUuidForTesting();

}  // namespace VirtualWareRaw
