// vim25 datastores, their browser and the host's storage, service and
// network data the inventory reads (soapcpp2 input, imported at the end of
// vim25.h). Only the members read or sent are declared; unknown elements of
// a reply are skipped.

// A datastore's "info"; the kinds differ by members not read here.
class ns1__DatastoreInfo : public ns1__DynamicData {
 public:
  std::string name 1;
  std::string url 1;
  LONG64 freeSpace 1;
  LONG64 maxFileSize 1;
};
class ns1__LocalDatastoreInfo : public ns1__DatastoreInfo { public: };
class ns1__VmfsDatastoreInfo : public ns1__DatastoreInfo { public: };
class ns1__NasDatastoreInfo : public ns1__DatastoreInfo { public: };
class ns1__VsanDatastoreInfo : public ns1__DatastoreInfo { public: };
class ns1__VvolDatastoreInfo : public ns1__DatastoreInfo { public: };
class ns1__PMemDatastoreInfo : public ns1__DatastoreInfo { public: };

class ns1__HostMountInfo : public ns1__DynamicData {
 public:
  std::string* path 0;
  std::string accessMode 1;
  bool* mounted 0;
  bool* accessible 0;
};

class ns1__DatastoreHostMount : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* key 1;
  ns1__HostMountInfo* mountInfo 1;
};

// A datastore's "host".
class ns1__ArrayOfDatastoreHostMount : public xsd__anyType {
 public:
  std::vector<ns1__DatastoreHostMount*> DatastoreHostMount 0;
};

// A datastore cluster's "summary".
class ns1__StoragePodSummary : public ns1__DynamicData {
 public:
  std::string name 1;
  LONG64 capacity 1;
  LONG64 freeSpace 1;
};

// Files of a datastore folder.

class ns1__FileQuery : public ns1__DynamicData { public: };

class ns1__FileQueryFlags : public ns1__DynamicData {
 public:
  bool fileType 1;
  bool fileSize 1;
  bool modification 1;
  bool* fileOwner 0;
};

class ns1__HostDatastoreBrowserSearchSpec : public ns1__DynamicData {
 public:
  std::vector<ns1__FileQuery*> query 0;
  ns1__FileQueryFlags* details 0;
  bool* searchCaseInsensitive 0;
  std::vector<std::string> matchPattern 0;
  bool* sortFoldersFirst 0;
};

class ns1__FileInfo : public ns1__DynamicData {
 public:
  std::string path 1;
};
class ns1__FolderFileInfo : public ns1__FileInfo { public: };
class ns1__VmDiskFileInfo : public ns1__FileInfo { public: };
class ns1__VmConfigFileInfo : public ns1__FileInfo { public: };
class ns1__VmLogFileInfo : public ns1__FileInfo { public: };
class ns1__VmNvramFileInfo : public ns1__FileInfo { public: };
class ns1__VmSnapshotFileInfo : public ns1__FileInfo { public: };
class ns1__FloppyImageFileInfo : public ns1__FileInfo { public: };
class ns1__IsoImageFileInfo : public ns1__FileInfo { public: };
class ns1__TemplateConfigFileInfo : public ns1__VmConfigFileInfo { public: };

// The result of SearchDatastore_Task.
class ns1__HostDatastoreBrowserSearchResults : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* datastore 0;
  std::string* folderPath 0;
  std::vector<ns1__FileInfo*> file 0;
};

class ns1__MakeDirectoryRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string name 1;
  ns1__ManagedObjectReference* datacenter 0;
  bool* createParentDirectories 0;
  struct soap* soap;
};

class _ns1__MakeDirectoryResponse {
 public:
  struct soap* soap;
};

class ns1__DeleteDatastoreFileRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string name 1;
  ns1__ManagedObjectReference* datacenter 0;
  struct soap* soap;
};

class _ns1__DeleteDatastoreFile_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__SearchDatastoreRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string datastorePath 1;
  ns1__HostDatastoreBrowserSearchSpec* searchSpec 0;
  struct soap* soap;
};

class _ns1__SearchDatastore_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

// The host's storage system: "fileSystemVolumeInfo" and "storageDeviceInfo".

class ns1__HostFileSystemVolume : public ns1__DynamicData {
 public:
  std::string type 1;
  std::string name 1;
  LONG64 capacity 1;
};

class ns1__HostScsiDiskPartition : public ns1__DynamicData {
 public:
  std::string diskName 1;
  int partition 1;
};

class ns1__HostVmfsVolume : public ns1__HostFileSystemVolume {
 public:
  std::vector<ns1__HostScsiDiskPartition*> extent 0;
};

class ns1__HostNasVolume : public ns1__HostFileSystemVolume {
 public:
  std::string remoteHost 1;
  std::string remotePath 1;
};
class ns1__HostLocalFileSystemVolume : public ns1__HostFileSystemVolume { public: };
class ns1__HostVfatVolume : public ns1__HostFileSystemVolume { public: };
class ns1__HostVvolVolume : public ns1__HostFileSystemVolume { public: };
class ns1__HostVsanVolume : public ns1__HostFileSystemVolume { public: };
class ns1__HostPMemVolume : public ns1__HostFileSystemVolume { public: };

class ns1__HostFileSystemMountInfo : public ns1__DynamicData {
 public:
  ns1__HostMountInfo* mountInfo 1;
  ns1__HostFileSystemVolume* volume 1;
};

class ns1__HostFileSystemVolumeInfo : public ns1__DynamicData {
 public:
  std::vector<std::string> volumeTypeList 0;
  std::vector<ns1__HostFileSystemMountInfo*> mountInfo 0;
};

class ns1__ScsiLun : public ns1__DynamicData {
 public:
  std::string* key 0;
  std::string uuid 1;
  std::string* canonicalName 0;
  std::string* displayName 0;
  std::string lunType 1;
};
class ns1__HostScsiDisk : public ns1__ScsiLun { public: };

class ns1__HostHostBusAdapter : public ns1__DynamicData {
 public:
  std::string* key 0;
  std::string device 1;
};
class ns1__HostInternetScsiHba : public ns1__HostHostBusAdapter {
 public:
  std::string iScsiName 1;
};
class ns1__HostFibreChannelHba : public ns1__HostHostBusAdapter {
 public:
  LONG64 portWorldWideName 1;
  LONG64 nodeWorldWideName 1;
};
class ns1__HostBlockHba : public ns1__HostHostBusAdapter { public: };
class ns1__HostParallelScsiHba : public ns1__HostHostBusAdapter { public: };

class ns1__HostTargetTransport : public ns1__DynamicData { public: };
class ns1__HostInternetScsiTargetTransport : public ns1__HostTargetTransport {
 public:
  std::string iScsiName 1;
  std::string iScsiAlias 1;
  std::vector<std::string> address 0;
};
class ns1__HostFibreChannelTargetTransport : public ns1__HostTargetTransport {
 public:
  LONG64 portWorldWideName 1;
  LONG64 nodeWorldWideName 1;
};
class ns1__HostBlockAdapterTargetTransport : public ns1__HostTargetTransport { public: };
class ns1__HostParallelScsiTargetTransport : public ns1__HostTargetTransport { public: };

class ns1__HostScsiTopologyLun : public ns1__DynamicData {
 public:
  std::string key 1;
  int lun 1;
  std::string scsiLun 1;
};

class ns1__HostScsiTopologyTarget : public ns1__DynamicData {
 public:
  std::string key 1;
  int target 1;
  std::vector<ns1__HostScsiTopologyLun*> lun 0;
  ns1__HostTargetTransport* transport 0;
};

class ns1__HostScsiTopologyInterface : public ns1__DynamicData {
 public:
  std::string key 1;
  std::string adapter 1;
  std::vector<ns1__HostScsiTopologyTarget*> target 0;
};

class ns1__HostScsiTopology : public ns1__DynamicData {
 public:
  std::vector<ns1__HostScsiTopologyInterface*> adapter 0;
};

class ns1__HostStorageDeviceInfo : public ns1__DynamicData {
 public:
  std::vector<ns1__HostHostBusAdapter*> hostBusAdapter 0;
  std::vector<ns1__ScsiLun*> scsiLun 0;
  ns1__HostScsiTopology* scsiTopology 0;
};

// The host's service system: "serviceInfo", StartService and StopService.

class ns1__HostService : public ns1__DynamicData {
 public:
  std::string key 1;
  std::string label 1;
  bool required 1;
  bool uninstallable 1;
  bool running 1;
  std::string policy 1;
};

class ns1__HostServiceInfo : public ns1__DynamicData {
 public:
  std::vector<ns1__HostService*> service 0;
};

class ns1__StartServiceRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string id 1;
  struct soap* soap;
};

class _ns1__StartServiceResponse {
 public:
  struct soap* soap;
};

class ns1__StopServiceRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string id 1;
  struct soap* soap;
};

class _ns1__StopServiceResponse {
 public:
  struct soap* soap;
};

// The host's network system: standard switches added and removed by name.
class ns1__AddVirtualSwitchRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string vswitchName 1;
  struct soap* soap;
};

class _ns1__AddVirtualSwitchResponse {
 public:
  struct soap* soap;
};

class ns1__RemoveVirtualSwitchRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string vswitchName 1;
  struct soap* soap;
};

class _ns1__RemoveVirtualSwitchResponse {
 public:
  struct soap* soap;
};

//gsoap ns1 service method-style: MakeDirectory document
//gsoap ns1 service method-encoding: MakeDirectory literal
//gsoap ns1 service method-action: MakeDirectory urn:vim25/7.0.1.0
int __ns1__MakeDirectory(ns1__MakeDirectoryRequestType* ns1__MakeDirectory, _ns1__MakeDirectoryResponse& ns1__MakeDirectoryResponse);

//gsoap ns1 service method-style: DeleteDatastoreFile_USCORETask document
//gsoap ns1 service method-encoding: DeleteDatastoreFile_USCORETask literal
//gsoap ns1 service method-action: DeleteDatastoreFile_USCORETask urn:vim25/7.0.1.0
int __ns1__DeleteDatastoreFile_USCORETask(ns1__DeleteDatastoreFileRequestType* ns1__DeleteDatastoreFile_USCORETask, _ns1__DeleteDatastoreFile_USCORETaskResponse& ns1__DeleteDatastoreFile_USCORETaskResponse);

//gsoap ns1 service method-style: SearchDatastore_USCORETask document
//gsoap ns1 service method-encoding: SearchDatastore_USCORETask literal
//gsoap ns1 service method-action: SearchDatastore_USCORETask urn:vim25/7.0.1.0
int __ns1__SearchDatastore_USCORETask(ns1__SearchDatastoreRequestType* ns1__SearchDatastore_USCORETask, _ns1__SearchDatastore_USCORETaskResponse& ns1__SearchDatastore_USCORETaskResponse);

//gsoap ns1 service method-style: StartService document
//gsoap ns1 service method-encoding: StartService literal
//gsoap ns1 service method-action: StartService urn:vim25/7.0.1.0
int __ns1__StartService(ns1__StartServiceRequestType* ns1__StartService, _ns1__StartServiceResponse& ns1__StartServiceResponse);

//gsoap ns1 service method-style: StopService document
//gsoap ns1 service method-encoding: StopService literal
//gsoap ns1 service method-action: StopService urn:vim25/7.0.1.0
int __ns1__StopService(ns1__StopServiceRequestType* ns1__StopService, _ns1__StopServiceResponse& ns1__StopServiceResponse);

//gsoap ns1 service method-style: AddVirtualSwitch document
//gsoap ns1 service method-encoding: AddVirtualSwitch literal
//gsoap ns1 service method-action: AddVirtualSwitch urn:vim25/7.0.1.0
int __ns1__AddVirtualSwitch(ns1__AddVirtualSwitchRequestType* ns1__AddVirtualSwitch, _ns1__AddVirtualSwitchResponse& ns1__AddVirtualSwitchResponse);

//gsoap ns1 service method-style: RemoveVirtualSwitch document
//gsoap ns1 service method-encoding: RemoveVirtualSwitch literal
//gsoap ns1 service method-action: RemoveVirtualSwitch urn:vim25/7.0.1.0
int __ns1__RemoveVirtualSwitch(ns1__RemoveVirtualSwitchRequestType* ns1__RemoveVirtualSwitch, _ns1__RemoveVirtualSwitchResponse& ns1__RemoveVirtualSwitchResponse);
