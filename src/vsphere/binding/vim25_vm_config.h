// vim25 configuration of a virtual machine to create, the host's config
// options, storage DRS placement and the creating operations (soapcpp2
// input, imported at the end of vim25.h). Members are declared in schema
// order, because servers read a sequence in order; only the members written
// or read are declared, and unknown elements of a reply are skipped.

enum ns1__VirtualDeviceConfigSpecOperation { ns1__VirtualDeviceConfigSpecOperation__add,
                                             ns1__VirtualDeviceConfigSpecOperation__remove,
                                             ns1__VirtualDeviceConfigSpecOperation__edit };

enum ns1__VirtualDeviceConfigSpecFileOperation { ns1__VirtualDeviceConfigSpecFileOperation__create,
                                                 ns1__VirtualDeviceConfigSpecFileOperation__destroy,
                                                 ns1__VirtualDeviceConfigSpecFileOperation__replace };

class ns1__VirtualDeviceConfigSpec : public ns1__DynamicData {
 public:
  enum ns1__VirtualDeviceConfigSpecOperation* operation 0;
  enum ns1__VirtualDeviceConfigSpecFileOperation* fileOperation 0;
  ns1__VirtualDevice* device 1;
};

class ns1__VirtualMachineFileInfo : public ns1__DynamicData {
 public:
  std::string* vmPathName 0;
  std::string* snapshotDirectory 0;
  std::string* suspendDirectory 0;
  std::string* logDirectory 0;
};

class ns1__VirtualMachineBootOptionsBootableDevice : public ns1__DynamicData { public: };

class ns1__VirtualMachineBootOptionsBootableDiskDevice : public ns1__VirtualMachineBootOptionsBootableDevice {
 public:
  int deviceKey 1;
};

class ns1__VirtualMachineBootOptions : public ns1__DynamicData {
 public:
  bool* efiSecureBootEnabled 0;
  std::vector<ns1__VirtualMachineBootOptionsBootableDevice*> bootOrder 0;
};

class ns1__VirtualMachineConfigSpec : public ns1__DynamicData {
 public:
  std::string* name 0;
  std::string* version 0;
  std::string* uuid 0;
  std::string* instanceUuid 0;
  std::string* guestId 0;
  std::string* annotation 0;
  ns1__VirtualMachineFileInfo* files 0;
  int* numCPUs 0;
  int* numCoresPerSocket 0;
  LONG64* memoryMB 0;
  std::vector<ns1__VirtualDeviceConfigSpec*> deviceChange 0;
  std::vector<ns1__OptionValue*> extraConfig 0;
  ns1__VirtualMachineBootOptions* bootOptions 0;
  bool* changeTrackingEnabled 0;
  std::string* firmware 0;
};

// What a host offers a new machine; only the version and the default devices
// are read.
class ns1__VirtualMachineConfigOption : public ns1__DynamicData {
 public:
  std::string version 1;
  std::string description 1;
  std::vector<ns1__VirtualDevice*> defaultDevice 0;
};

// A file of an OVF import to upload to a device URL of its lease.
class ns1__OvfFileItem : public ns1__DynamicData {
 public:
  std::string deviceId 1;
  std::string path 1;
  std::string* compressionMethod 0;
  LONG64* chunkSize 0;
  LONG64* size 0;
  int cimType 1;
  bool create 1;
};

// Storage DRS placement on a datastore cluster.

class ns1__PodDiskLocator : public ns1__DynamicData {
 public:
  int diskId 1;
  ns1__VirtualDeviceBackingInfo* diskBackingInfo 0;
};

class ns1__VmPodConfigForPlacement : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* storagePod 1;
  std::vector<ns1__PodDiskLocator*> disk 0;
};

class ns1__StorageDrsPodSelectionSpec : public ns1__DynamicData {
 public:
  std::vector<ns1__VmPodConfigForPlacement*> initialVmConfig 0;
  ns1__ManagedObjectReference* storagePod 0;
};

class ns1__StoragePlacementSpec : public ns1__DynamicData {
 public:
  std::string type 1;
  ns1__StorageDrsPodSelectionSpec* podSelectionSpec 1;
  ns1__VirtualMachineConfigSpec* configSpec 0;
  ns1__ManagedObjectReference* resourcePool 0;
  ns1__ManagedObjectReference* host 0;
  ns1__ManagedObjectReference* folder 0;
};

class ns1__ClusterRecommendation : public ns1__DynamicData {
 public:
  std::string key 1;
  std::string type 1;
  time_t time 1;
  int rating 1;
  std::string reason 1;
  std::string reasonText 1;
};

class ns1__ClusterDrsFaultsFaultsByVm : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* vm 0;
  std::vector<ns1__LocalizedMethodFault*> fault 0;
};

class ns1__ClusterDrsFaults : public ns1__DynamicData {
 public:
  std::string reason 1;
  std::vector<ns1__ClusterDrsFaultsFaultsByVm*> faultsByVm 0;
};

class ns1__StoragePlacementResult : public ns1__DynamicData {
 public:
  std::vector<ns1__ClusterRecommendation*> recommendations 0;
  ns1__ClusterDrsFaults* drsFault 0;
};

// The result of the task that applies a placement.
class ns1__ApplyStorageRecommendationResult : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* vm 0;
};

// Requests and responses.

class ns1__QueryConfigOptionRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string* key 0;
  ns1__ManagedObjectReference* host 0;
  struct soap* soap;
};

class _ns1__QueryConfigOptionResponse {
 public:
  ns1__VirtualMachineConfigOption* returnval 0;
  struct soap* soap;
};

class ns1__CreateVMRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__VirtualMachineConfigSpec* config 1;
  ns1__ManagedObjectReference* pool 1;
  ns1__ManagedObjectReference* host 0;
  struct soap* soap;
};

class _ns1__CreateVM_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__CreateChildVMRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__VirtualMachineConfigSpec* config 1;
  ns1__ManagedObjectReference* host 0;
  struct soap* soap;
};

class _ns1__CreateChildVM_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__RecommendDatastoresRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__StoragePlacementSpec* storageSpec 1;
  struct soap* soap;
};

class _ns1__RecommendDatastoresResponse {
 public:
  ns1__StoragePlacementResult* returnval 1;
  struct soap* soap;
};

class ns1__ApplyStorageDrsRecommendationRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::vector<std::string> key 1;
  struct soap* soap;
};

class _ns1__ApplyStorageDrsRecommendation_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

// Operations.

//gsoap ns1 service method-style: QueryConfigOption document
//gsoap ns1 service method-encoding: QueryConfigOption literal
//gsoap ns1 service method-action: QueryConfigOption urn:vim25/7.0.1.0
int __ns1__QueryConfigOption(ns1__QueryConfigOptionRequestType* ns1__QueryConfigOption, _ns1__QueryConfigOptionResponse& ns1__QueryConfigOptionResponse);

//gsoap ns1 service method-style: CreateVM_USCORETask document
//gsoap ns1 service method-encoding: CreateVM_USCORETask literal
//gsoap ns1 service method-action: CreateVM_USCORETask urn:vim25/7.0.1.0
int __ns1__CreateVM_USCORETask(ns1__CreateVMRequestType* ns1__CreateVM_USCORETask, _ns1__CreateVM_USCORETaskResponse& ns1__CreateVM_USCORETaskResponse);

//gsoap ns1 service method-style: CreateChildVM_USCORETask document
//gsoap ns1 service method-encoding: CreateChildVM_USCORETask literal
//gsoap ns1 service method-action: CreateChildVM_USCORETask urn:vim25/7.0.1.0
int __ns1__CreateChildVM_USCORETask(ns1__CreateChildVMRequestType* ns1__CreateChildVM_USCORETask, _ns1__CreateChildVM_USCORETaskResponse& ns1__CreateChildVM_USCORETaskResponse);

//gsoap ns1 service method-style: RecommendDatastores document
//gsoap ns1 service method-encoding: RecommendDatastores literal
//gsoap ns1 service method-action: RecommendDatastores urn:vim25/7.0.1.0
int __ns1__RecommendDatastores(ns1__RecommendDatastoresRequestType* ns1__RecommendDatastores, _ns1__RecommendDatastoresResponse& ns1__RecommendDatastoresResponse);

//gsoap ns1 service method-style: ApplyStorageDrsRecommendation_USCORETask document
//gsoap ns1 service method-encoding: ApplyStorageDrsRecommendation_USCORETask literal
//gsoap ns1 service method-action: ApplyStorageDrsRecommendation_USCORETask urn:vim25/7.0.1.0
int __ns1__ApplyStorageDrsRecommendation_USCORETask(ns1__ApplyStorageDrsRecommendationRequestType* ns1__ApplyStorageDrsRecommendation_USCORETask, _ns1__ApplyStorageDrsRecommendation_USCORETaskResponse& ns1__ApplyStorageDrsRecommendation_USCORETaskResponse);
