// The requests and values of an existing machine's object: reconfiguration,
// reload, storage refresh, hardware upgrade, and the property values its
// description and files are read from.

class ns1__VirtualMachineConfigInfoDatastoreUrlPair : public ns1__DynamicData {
 public:
  std::string name 1;
  std::string url 1;
};

class ns1__ArrayOfVirtualMachineConfigInfoDatastoreUrlPair : public xsd__anyType {
 public:
  std::vector<ns1__VirtualMachineConfigInfoDatastoreUrlPair*> VirtualMachineConfigInfoDatastoreUrlPair 0;
};

class ns1__VirtualMachineFileLayoutExFileInfo : public ns1__DynamicData {
 public:
  int key 1;
  std::string name 1;
  std::string type 1;
  LONG64 size 1;
  LONG64* uniqueSize 0;
  std::string* backingObjectId 0;
  bool* accessible 0;
};

class ns1__ArrayOfVirtualMachineFileLayoutExFileInfo : public xsd__anyType {
 public:
  std::vector<ns1__VirtualMachineFileLayoutExFileInfo*> VirtualMachineFileLayoutExFileInfo 0;
};

// The disk backings the machine view does not read.
class ns1__VirtualDiskFlatVer1BackingInfo : public ns1__VirtualDeviceFileBackingInfo {
 public:
  std::string diskMode 1;
  ns1__VirtualDiskFlatVer1BackingInfo* parent 0;
};

class ns1__VirtualDiskSparseVer1BackingInfo : public ns1__VirtualDeviceFileBackingInfo {
 public:
  std::string diskMode 1;
  ns1__VirtualDiskSparseVer1BackingInfo* parent 0;
};

class ns1__VirtualDiskSparseVer2BackingInfo : public ns1__VirtualDeviceFileBackingInfo {
 public:
  std::string diskMode 1;
  std::string* uuid 0;
  std::string* changeId 0;
  ns1__VirtualDiskSparseVer2BackingInfo* parent 0;
};

class ns1__VirtualDiskSeSparseBackingInfo : public ns1__VirtualDeviceFileBackingInfo {
 public:
  std::string diskMode 1;
  std::string* uuid 0;
  std::string* changeId 0;
  ns1__VirtualDiskSeSparseBackingInfo* parent 0;
};

// Backings without a parent chain: a disk in persistent memory, and a raw
// disk whose own file is its descriptor.
class ns1__VirtualDiskPMemBackingInfo : public ns1__VirtualDeviceFileBackingInfo {
 public:
  std::string diskMode 1;
  std::string* uuid 0;
  std::string* volumeUUID 0;
};

class ns1__VirtualDiskRawDiskVer2BackingInfo : public ns1__VirtualDeviceDeviceBackingInfo {
 public:
  std::string descriptorFileName 1;
  std::string* uuid 0;
  std::string* changeId 0;
  std::string* sharing 0;
};

class ns1__ReconfigVMRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__VirtualMachineConfigSpec* spec 1;
  struct soap* soap;
};

class _ns1__ReconfigVM_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__ReloadRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__ReloadResponse {
 public:
  struct soap* soap;
};

class ns1__RefreshStorageInfoRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__RefreshStorageInfoResponse {
 public:
  struct soap* soap;
};

class ns1__UpgradeVMRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string* version 0;
  struct soap* soap;
};

class _ns1__UpgradeVM_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

//gsoap ns1 service method-style: ReconfigVM_USCORETask document
//gsoap ns1 service method-encoding: ReconfigVM_USCORETask literal
//gsoap ns1 service method-action: ReconfigVM_USCORETask urn:vim25/7.0.1.0
int __ns1__ReconfigVM_USCORETask(ns1__ReconfigVMRequestType* ns1__ReconfigVM_USCORETask, _ns1__ReconfigVM_USCORETaskResponse& ns1__ReconfigVM_USCORETaskResponse);

//gsoap ns1 service method-style: Reload document
//gsoap ns1 service method-encoding: Reload literal
//gsoap ns1 service method-action: Reload urn:vim25/7.0.1.0
int __ns1__Reload(ns1__ReloadRequestType* ns1__Reload, _ns1__ReloadResponse& ns1__ReloadResponse);

//gsoap ns1 service method-style: RefreshStorageInfo document
//gsoap ns1 service method-encoding: RefreshStorageInfo literal
//gsoap ns1 service method-action: RefreshStorageInfo urn:vim25/7.0.1.0
int __ns1__RefreshStorageInfo(ns1__RefreshStorageInfoRequestType* ns1__RefreshStorageInfo, _ns1__RefreshStorageInfoResponse& ns1__RefreshStorageInfoResponse);

//gsoap ns1 service method-style: UpgradeVM_USCORETask document
//gsoap ns1 service method-encoding: UpgradeVM_USCORETask literal
//gsoap ns1 service method-action: UpgradeVM_USCORETask urn:vim25/7.0.1.0
int __ns1__UpgradeVM_USCORETask(ns1__UpgradeVMRequestType* ns1__UpgradeVM_USCORETask, _ns1__UpgradeVM_USCORETaskResponse& ns1__UpgradeVM_USCORETaskResponse);
