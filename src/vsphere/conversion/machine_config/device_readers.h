#pragma once

// The server's records of a machine's devices read into plain device
// records (records/device_records.h). A record of an unexpected type or
// backing is reported through the safe assert and read as far as it goes,
// as each reader says.

#include "vsphere/records/device_records.h"

class ns1__VirtualController;
class ns1__VirtualEthernetCard;
class ns1__VirtualSerialPort;
class ns1__VirtualParallelPort;
class ns1__VirtualCdrom;
class ns1__VirtualFloppy;
class ns1__VirtualMachineVideoCard;
class ns1__VirtualDisk;
class ns1__StorageIOAllocationInfo;

namespace VirtualWareRaw {

// The model by the record's SOAP type; another controller type is reported
// and gives Unknown.
DiskControllerRecord ReadDiskController(const ns1__VirtualController& controller);
// A card of none of the seven models is reported and reads as PCNet32; only
// an address set by hand ("manual") is kept.
NetAdapterRecord ReadNetAdapter(const ns1__VirtualEthernetCard& card);
// A host device, a file, or a named pipe whose end and loss setting the
// backing kind carries (a missing loss setting counts as false).
SerialPortRecord ReadSerialPort(const ns1__VirtualSerialPort& port);
ParallelPortRecord ReadParallelPort(const ns1__VirtualParallelPort& port);
CDRomRecord ReadCDRom(const ns1__VirtualCdrom& drive);
FloppyRecord ReadFloppy(const ns1__VirtualFloppy& drive);
// USB 2 (EHCI) or USB 3 (xHCI); a USB 1.1 controller (EHCI off) is
// reported and still reads as EHCI.
UsbControllerRecord ReadUsbController(const ns1__VirtualController& controller);
VideoCardRecord ReadVideoCard(const ns1__VirtualMachineVideoCard& card);
StorageIOAllocationRecord ReadStorageIOAllocation(const ns1__StorageIOAllocationInfo& info);
// The file chain starts with the backing's own file whatever its kind (a
// raw disk's descriptor); a backing of no known disk type adds no parents
// and is marked unknown.
DiskRecord ReadDisk(const ns1__VirtualDisk& disk);

}  // namespace VirtualWareRaw
