// Inventory changes of a host client (machines, NFS datastores, datastore
// files, folders, cluster overrides), disk copies and disk-manager leases
// (soapcpp2 input, imported by vim25.h after the common types).

class ns1__HostNasVolumeSpec : public ns1__DynamicData {
 public:
  std::string remoteHost 1;
  std::string remotePath 1;
  std::string localPath 1;
  std::string accessMode 1;
};

class ns1__VirtualDiskSpec : public ns1__DynamicData {
 public:
  std::string diskType 1;
  std::string adapterType 1;
};

enum ns1__ArrayUpdateOperation { ns1__ArrayUpdateOperation__add, ns1__ArrayUpdateOperation__remove,
                                 ns1__ArrayUpdateOperation__edit };

class ns1__ArrayUpdateSpec : public ns1__DynamicData {
 public:
  enum ns1__ArrayUpdateOperation operation 1;
  xsd__anyType* removeKey 0;
};

class ns1__ClusterDasVmConfigInfo : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* key 1;
  enum ns1__DasVmPriority* restartPriority 0;
};

class ns1__ClusterDasVmConfigSpec : public ns1__ArrayUpdateSpec {
 public:
  ns1__ClusterDasVmConfigInfo* info 0;
};

class ns1__ClusterDrsVmConfigInfo : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* key 1;
  bool* enabled 0;
  enum ns1__DrsBehavior* behavior 0;
};

class ns1__ClusterDrsVmConfigSpec : public ns1__ArrayUpdateSpec {
 public:
  ns1__ClusterDrsVmConfigInfo* info 0;
};

class ns1__ClusterConfigSpec : public ns1__DynamicData {
 public:
  std::vector<ns1__ClusterDasVmConfigSpec*> dasVmConfigSpec 0;
  std::vector<ns1__ClusterDrsVmConfigSpec*> drsVmConfigSpec 0;
};

class ns1__UnregisterVMRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__UnregisterVMResponse {
 public:
  struct soap* soap;
};

class ns1__CreateNasDatastoreRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__HostNasVolumeSpec* spec 1;
  struct soap* soap;
};

class _ns1__CreateNasDatastoreResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__RemoveDatastoreRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__ManagedObjectReference* datastore 1;
  struct soap* soap;
};

class _ns1__RemoveDatastoreResponse {
 public:
  struct soap* soap;
};

class ns1__MoveDatastoreFileRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string sourceName 1;
  ns1__ManagedObjectReference* sourceDatacenter 0;
  std::string destinationName 1;
  ns1__ManagedObjectReference* destinationDatacenter 0;
  bool* force 0;
  struct soap* soap;
};

class _ns1__MoveDatastoreFile_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__FindChildRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__ManagedObjectReference* entity 1;
  std::string name 1;
  struct soap* soap;
};

class _ns1__FindChildResponse {
 public:
  ns1__ManagedObjectReference* returnval 0;
  struct soap* soap;
};

class ns1__ReconfigureClusterRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__ClusterConfigSpec* spec 1;
  bool modify 1;
  struct soap* soap;
};

class _ns1__ReconfigureCluster_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__CopyVirtualDiskRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string sourceName 1;
  ns1__ManagedObjectReference* sourceDatacenter 0;
  std::string destName 1;
  ns1__ManagedObjectReference* destDatacenter 0;
  ns1__VirtualDiskSpec* destSpec 0;
  bool* force 0;
  struct soap* soap;
};

class _ns1__CopyVirtualDisk_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__RenewLeaseRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__RenewLeaseResponse {
 public:
  struct soap* soap;
};

class ns1__ReleaseLeaseRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__ReleaseLeaseResponse {
 public:
  struct soap* soap;
};


//gsoap ns1 service method-style: UnregisterVM document
//gsoap ns1 service method-encoding: UnregisterVM literal
//gsoap ns1 service method-action: UnregisterVM urn:vim25/7.0.1.0
int __ns1__UnregisterVM(ns1__UnregisterVMRequestType* ns1__UnregisterVM, _ns1__UnregisterVMResponse& ns1__UnregisterVMResponse);

//gsoap ns1 service method-style: CreateNasDatastore document
//gsoap ns1 service method-encoding: CreateNasDatastore literal
//gsoap ns1 service method-action: CreateNasDatastore urn:vim25/7.0.1.0
int __ns1__CreateNasDatastore(ns1__CreateNasDatastoreRequestType* ns1__CreateNasDatastore, _ns1__CreateNasDatastoreResponse& ns1__CreateNasDatastoreResponse);

//gsoap ns1 service method-style: RemoveDatastore document
//gsoap ns1 service method-encoding: RemoveDatastore literal
//gsoap ns1 service method-action: RemoveDatastore urn:vim25/7.0.1.0
int __ns1__RemoveDatastore(ns1__RemoveDatastoreRequestType* ns1__RemoveDatastore, _ns1__RemoveDatastoreResponse& ns1__RemoveDatastoreResponse);

//gsoap ns1 service method-style: MoveDatastoreFile_USCORETask document
//gsoap ns1 service method-encoding: MoveDatastoreFile_USCORETask literal
//gsoap ns1 service method-action: MoveDatastoreFile_USCORETask urn:vim25/7.0.1.0
int __ns1__MoveDatastoreFile_USCORETask(ns1__MoveDatastoreFileRequestType* ns1__MoveDatastoreFile_USCORETask, _ns1__MoveDatastoreFile_USCORETaskResponse& ns1__MoveDatastoreFile_USCORETaskResponse);

//gsoap ns1 service method-style: FindChild document
//gsoap ns1 service method-encoding: FindChild literal
//gsoap ns1 service method-action: FindChild urn:vim25/7.0.1.0
int __ns1__FindChild(ns1__FindChildRequestType* ns1__FindChild, _ns1__FindChildResponse& ns1__FindChildResponse);

//gsoap ns1 service method-style: ReconfigureCluster_USCORETask document
//gsoap ns1 service method-encoding: ReconfigureCluster_USCORETask literal
//gsoap ns1 service method-action: ReconfigureCluster_USCORETask urn:vim25/7.0.1.0
int __ns1__ReconfigureCluster_USCORETask(ns1__ReconfigureClusterRequestType* ns1__ReconfigureCluster_USCORETask, _ns1__ReconfigureCluster_USCORETaskResponse& ns1__ReconfigureCluster_USCORETaskResponse);

//gsoap ns1 service method-style: CopyVirtualDisk_USCORETask document
//gsoap ns1 service method-encoding: CopyVirtualDisk_USCORETask literal
//gsoap ns1 service method-action: CopyVirtualDisk_USCORETask urn:vim25/7.0.1.0
int __ns1__CopyVirtualDisk_USCORETask(ns1__CopyVirtualDiskRequestType* ns1__CopyVirtualDisk_USCORETask, _ns1__CopyVirtualDisk_USCORETaskResponse& ns1__CopyVirtualDisk_USCORETaskResponse);

//gsoap ns1 service method-style: RenewLease document
//gsoap ns1 service method-encoding: RenewLease literal
//gsoap ns1 service method-action: RenewLease urn:vim25/5.0
int __ns1__RenewLease(ns1__RenewLeaseRequestType* ns1__RenewLease, _ns1__RenewLeaseResponse& ns1__RenewLeaseResponse);

//gsoap ns1 service method-style: ReleaseLease document
//gsoap ns1 service method-encoding: ReleaseLease literal
//gsoap ns1 service method-action: ReleaseLease urn:vim25/5.0
int __ns1__ReleaseLease(ns1__ReleaseLeaseRequestType* ns1__ReleaseLease, _ns1__ReleaseLeaseResponse& ns1__ReleaseLeaseResponse);
