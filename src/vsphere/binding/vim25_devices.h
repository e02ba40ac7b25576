// vim25 virtual devices and their backings as a machine's
// "config.hardware.device" lists them (soapcpp2 input, imported by vim25.h).
// Only the members the device objects read are declared; the others are
// skipped on input. A device of a type missing here arrives as a plain
// ns1__VirtualDevice, so every type the device objects tell apart is listed.

class ns1__SharesInfo : public ns1__DynamicData {
 public:
  int shares 1;
  // The shares number counts when the level is custom; for the named levels the server sets the
  // amount itself.
  enum ns1__SharesLevel level 1;
};

class ns1__StorageIOAllocationInfo : public ns1__DynamicData {
 public:
  // A 64-bit optional number, where null means not reported. In vSphere allocations -1 stands for
  // no limit, so do not treat it as a size or rate.
  LONG64* limit 0;
  ns1__SharesInfo* shares 0;
  int* reservation 0;
};

class ns1__Description : public ns1__DynamicData {
 public:
  std::string label 1;
  std::string summary 1;
};

class ns1__VirtualDeviceConnectInfo : public ns1__DynamicData {
 public:
  std::string* migrateConnect 0;
  bool startConnected 1;
  bool allowGuestControl 1;
  bool connected 1;
  std::string* status 0;
};

class ns1__DistributedVirtualSwitchPortConnection : public ns1__DynamicData {
 public:
  std::string switchUuid 1;
  std::string* portgroupKey 0;
  std::string* portKey 0;
  int* connectionCookie 0;
};

// Backings.

class ns1__VirtualDeviceBackingInfo : public ns1__DynamicData { public: };

class ns1__VirtualDeviceDeviceBackingInfo : public ns1__VirtualDeviceBackingInfo {
 public:
  std::string deviceName 1;
  bool* useAutoDetect 0;
};

class ns1__VirtualDeviceFileBackingInfo : public ns1__VirtualDeviceBackingInfo {
 public:
  std::string fileName 1;
  // The file name is required but this reference is not, so code that needs the datastore must
  // cope with null here.
  ns1__ManagedObjectReference* datastore 0;
  std::string* backingObjectId 0;
};

// It repeats the members of ns1__VirtualDeviceDeviceBackingInfo without deriving from it. A cast
// to that class misses remote backings, so both branches need their own test to get at deviceName.
class ns1__VirtualDeviceRemoteDeviceBackingInfo : public ns1__VirtualDeviceBackingInfo {
 public:
  std::string deviceName 1;
  bool* useAutoDetect 0;
};

class ns1__VirtualDevicePipeBackingInfo : public ns1__VirtualDeviceBackingInfo {
 public:
  std::string pipeName 1;
};

// A card on a standard network keeps the network's name in the inherited deviceName, with the
// reference beside it as an optional extra.
class ns1__VirtualEthernetCardNetworkBackingInfo : public ns1__VirtualDeviceDeviceBackingInfo {
 public:
  ns1__ManagedObjectReference* network 0;
  bool* inPassthroughMode 0;
};

// Derives straight from the backing base, so there is no deviceName to read: a card on a
// distributed switch is identified through its port connection alone.
class ns1__VirtualEthernetCardDistributedVirtualPortBackingInfo : public ns1__VirtualDeviceBackingInfo {
 public:
  ns1__DistributedVirtualSwitchPortConnection* port 1;
};

// Adds no members; the class itself is the information. The type sent with the element selects it,
// and a reader tells an image from a host or client drive by the runtime type of the backing.
class ns1__VirtualCdromIsoBackingInfo : public ns1__VirtualDeviceFileBackingInfo { public: };
class ns1__VirtualCdromAtapiBackingInfo : public ns1__VirtualDeviceDeviceBackingInfo { public: };
class ns1__VirtualCdromRemoteAtapiBackingInfo : public ns1__VirtualDeviceRemoteDeviceBackingInfo { public: };
class ns1__VirtualCdromRemotePassthroughBackingInfo : public ns1__VirtualDeviceRemoteDeviceBackingInfo {
 public:
  bool exclusive 1;
};

class ns1__VirtualFloppyDeviceBackingInfo : public ns1__VirtualDeviceDeviceBackingInfo { public: };
class ns1__VirtualFloppyImageBackingInfo : public ns1__VirtualDeviceFileBackingInfo { public: };
class ns1__VirtualFloppyRemoteDeviceBackingInfo : public ns1__VirtualDeviceRemoteDeviceBackingInfo { public: };

class ns1__VirtualSerialPortFileBackingInfo : public ns1__VirtualDeviceFileBackingInfo { public: };
class ns1__VirtualSerialPortDeviceBackingInfo : public ns1__VirtualDeviceDeviceBackingInfo { public: };
class ns1__VirtualSerialPortPipeBackingInfo : public ns1__VirtualDevicePipeBackingInfo {
 public:
  std::string endpoint 1;
  bool* noRxLoss 0;
};

class ns1__VirtualParallelPortFileBackingInfo : public ns1__VirtualDeviceFileBackingInfo { public: };
class ns1__VirtualParallelPortDeviceBackingInfo : public ns1__VirtualDeviceDeviceBackingInfo { public: };

// Devices.

class ns1__VirtualDevice : public ns1__DynamicData {
 public:
  // Identifies the device within its machine, and controllerKey of other devices points at it. A
  // disk with controllerKey 1000 and unitNumber 2 is unit 2 on the controller whose key is 1000.
  int key 1;
  ns1__Description* deviceInfo 0;
  // Held through the base class, so the concrete backing shows in its runtime type. Null for a
  // device that reports no backing, which has to be ruled out before any cast.
  ns1__VirtualDeviceBackingInfo* backing 0;
  ns1__VirtualDeviceConnectInfo* connectable 0;
  // Null when the device hangs off no controller. As a pointer it also keeps that case apart from
  // a real key or unit number of 0.
  int* controllerKey 0;
  int* unitNumber 0;
};

class ns1__VirtualController : public ns1__VirtualDevice {
 public:
  int busNumber 1;
  // Keys of the attached devices, not indexes into the device list; it is the reverse of their
  // controllerKey. Look each one up by key.
  std::vector<int> device 0;
};

class ns1__VirtualIDEController : public ns1__VirtualController { public: };
class ns1__VirtualPCIController : public ns1__VirtualController { public: };
class ns1__VirtualSIOController : public ns1__VirtualController { public: };
class ns1__VirtualPS2Controller : public ns1__VirtualController { public: };
class ns1__VirtualNVMEController : public ns1__VirtualController { public: };
class ns1__VirtualSATAController : public ns1__VirtualController { public: };
// Also a SATA controller by inheritance, so a chain of type tests has to try AHCI before SATA or
// this case is never reached.
class ns1__VirtualAHCIController : public ns1__VirtualSATAController { public: };

class ns1__VirtualSCSIController : public ns1__VirtualController {
 public:
  bool* hotAddRemove 0;
  std::string sharedBus 1;  // VirtualSCSISharing
  // The unit number the controller itself takes on its bus, commonly 7. A disk cannot use that
  // number, so a search for a free unit has to skip it.
  int* scsiCtlrUnitNumber 0;
};

class ns1__VirtualLsiLogicController : public ns1__VirtualSCSIController { public: };
class ns1__VirtualLsiLogicSASController : public ns1__VirtualSCSIController { public: };
class ns1__VirtualBusLogicController : public ns1__VirtualSCSIController { public: };
class ns1__ParaVirtualSCSIController : public ns1__VirtualSCSIController { public: };

class ns1__VirtualUSBController : public ns1__VirtualController {
 public:
  bool* autoConnectDevices 0;
  bool* ehciEnabled 0;
};

// A sibling of ns1__VirtualUSBController and not a subclass: a test for the USB controller does
// not match it, and it has no ehciEnabled member.
class ns1__VirtualUSBXHCIController : public ns1__VirtualController {
 public:
  bool* autoConnectDevices 0;
};

class ns1__VirtualMachineVideoCard : public ns1__VirtualDevice {
 public:
  // Counted in KB, so 4096 means 4 MB.
  LONG64* videoRamSizeInKB 0;
  int* numDisplays 0;
  bool* useAutoDetect 0;
};

class ns1__VirtualEthernetCard : public ns1__VirtualDevice {
 public:
  std::string* addressType 0;
  std::string* macAddress 0;
  bool* wakeOnLanEnabled 0;
};

class ns1__VirtualE1000 : public ns1__VirtualEthernetCard { public: };
class ns1__VirtualE1000e : public ns1__VirtualEthernetCard { public: };
class ns1__VirtualPCNet32 : public ns1__VirtualEthernetCard { public: };
class ns1__VirtualVmxnet : public ns1__VirtualEthernetCard { public: };
class ns1__VirtualVmxnet2 : public ns1__VirtualVmxnet { public: };
// Three levels meet here: Vmxnet3Vrdma is a Vmxnet3, which is a Vmxnet. Test from the most derived
// type upwards, otherwise an RDMA card is reported as a plain Vmxnet3. Vmxnet2 is on a separate
// branch.
class ns1__VirtualVmxnet3 : public ns1__VirtualVmxnet { public: };
class ns1__VirtualVmxnet3Vrdma : public ns1__VirtualVmxnet3 { public: };

class ns1__VirtualCdrom : public ns1__VirtualDevice { public: };
class ns1__VirtualFloppy : public ns1__VirtualDevice { public: };

class ns1__VirtualSerialPort : public ns1__VirtualDevice {
 public:
  bool yieldOnPoll 1;
};

class ns1__VirtualParallelPort : public ns1__VirtualDevice { public: };

class ns1__VirtualKeyboard : public ns1__VirtualDevice { public: };
class ns1__VirtualPointingDevice : public ns1__VirtualDevice { public: };
class ns1__VirtualMachineVMCIDevice : public ns1__VirtualDevice { public: };

class ns1__VirtualDisk : public ns1__VirtualDevice {
 public:
  // The required size, in KB: a 1 GB disk reads 1048576 here and 1073741824 in capacityInBytes.
  // The byte count is optional, so prefer it when it is present and otherwise multiply this one by
  // 1024 in 64 bits.
  LONG64 capacityInKB 1;
  LONG64* capacityInBytes 0;
  ns1__StorageIOAllocationInfo* storageIOAllocation 0;
};

// "config.hardware.device".
class ns1__ArrayOfVirtualDevice : public xsd__anyType {
 public:
  // The member's name is the XML element name, so renaming it would stop the entries from being
  // read. Each entry is a base pointer whose runtime type is the concrete device. The wrapper
  // derives from xsd__anyType, which lets it arrive as the val of a property.
  std::vector<ns1__VirtualDevice*> VirtualDevice 0;
};
