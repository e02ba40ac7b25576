// The operations on one virtual machine as an inventory object: power,
// guest shutdown, moves into a folder or a resource pool, snapshots with
// their tree, and the OVF import that makes a machine to upload into.

// A node of a machine's "snapshot.rootSnapshotList".
class ns1__VirtualMachineSnapshotTree : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* snapshot 1;
  ns1__ManagedObjectReference* vm 0;
  std::string name 1;
  std::string description 1;
  int* id 0;
  time_t createTime 1;
  std::string state 1;
  bool quiesced 1;
  std::string* backupManifest 0;
  std::vector<ns1__VirtualMachineSnapshotTree*> childSnapshotList 0;
  bool* replaySupported 0;
};

// "snapshot.rootSnapshotList" as a property value.
class ns1__ArrayOfVirtualMachineSnapshotTree : public xsd__anyType {
 public:
  std::vector<ns1__VirtualMachineSnapshotTree*> VirtualMachineSnapshotTree 0;
};

class ns1__ShutdownGuestRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__ShutdownGuestResponse {
 public:
  struct soap* soap;
};

class ns1__MoveIntoFolderRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::vector<ns1__ManagedObjectReference*> list 1;
  struct soap* soap;
};

class _ns1__MoveIntoFolder_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__MoveIntoResourcePoolRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::vector<ns1__ManagedObjectReference*> list 1;
  struct soap* soap;
};

class _ns1__MoveIntoResourcePoolResponse {
 public:
  struct soap* soap;
};

class ns1__CreateSnapshotRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string name 1;
  std::string* description 0;
  bool memory 1;
  bool quiesce 1;
  struct soap* soap;
};

class _ns1__CreateSnapshot_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__RemoveSnapshotRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  bool removeChildren 1;
  bool* consolidate 0;
  struct soap* soap;
};

class _ns1__RemoveSnapshot_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__RevertToSnapshotRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__ManagedObjectReference* host 0;
  bool* suppressPowerOn 0;
  struct soap* soap;
};

class _ns1__RevertToSnapshot_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__RevertToCurrentSnapshotRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__ManagedObjectReference* host 0;
  bool* suppressPowerOn 0;
  struct soap* soap;
};

class _ns1__RevertToCurrentSnapshot_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

// What ImportVApp creates; only the machine form is sent.
class ns1__ImportSpec : public ns1__DynamicData {
 public:
};

class ns1__VirtualMachineImportSpec : public ns1__ImportSpec {
 public:
  ns1__VirtualMachineConfigSpec* configSpec 1;
  ns1__ManagedObjectReference* resPoolEntity 0;
};

class ns1__ImportVAppRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__ImportSpec* spec 1;
  ns1__ManagedObjectReference* folder 0;
  ns1__ManagedObjectReference* host 0;
  struct soap* soap;
};

class _ns1__ImportVAppResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

//gsoap ns1 service method-style: ShutdownGuest document
//gsoap ns1 service method-encoding: ShutdownGuest literal
//gsoap ns1 service method-action: ShutdownGuest urn:vim25/7.0.1.0
int __ns1__ShutdownGuest(ns1__ShutdownGuestRequestType* ns1__ShutdownGuest,
                         _ns1__ShutdownGuestResponse& ns1__ShutdownGuestResponse);

//gsoap ns1 service method-style: MoveIntoFolder_USCORETask document
//gsoap ns1 service method-encoding: MoveIntoFolder_USCORETask literal
//gsoap ns1 service method-action: MoveIntoFolder_USCORETask urn:vim25/7.0.1.0
int __ns1__MoveIntoFolder_USCORETask(ns1__MoveIntoFolderRequestType* ns1__MoveIntoFolder_USCORETask,
                                     _ns1__MoveIntoFolder_USCORETaskResponse& ns1__MoveIntoFolder_USCORETaskResponse);

//gsoap ns1 service method-style: MoveIntoResourcePool document
//gsoap ns1 service method-encoding: MoveIntoResourcePool literal
//gsoap ns1 service method-action: MoveIntoResourcePool urn:vim25/7.0.1.0
int __ns1__MoveIntoResourcePool(ns1__MoveIntoResourcePoolRequestType* ns1__MoveIntoResourcePool,
                                _ns1__MoveIntoResourcePoolResponse& ns1__MoveIntoResourcePoolResponse);

//gsoap ns1 service method-style: CreateSnapshot_USCORETask document
//gsoap ns1 service method-encoding: CreateSnapshot_USCORETask literal
//gsoap ns1 service method-action: CreateSnapshot_USCORETask urn:vim25/7.0.1.0
int __ns1__CreateSnapshot_USCORETask(ns1__CreateSnapshotRequestType* ns1__CreateSnapshot_USCORETask,
                                     _ns1__CreateSnapshot_USCORETaskResponse& ns1__CreateSnapshot_USCORETaskResponse);

//gsoap ns1 service method-style: RemoveSnapshot_USCORETask document
//gsoap ns1 service method-encoding: RemoveSnapshot_USCORETask literal
//gsoap ns1 service method-action: RemoveSnapshot_USCORETask urn:vim25/7.0.1.0
int __ns1__RemoveSnapshot_USCORETask(ns1__RemoveSnapshotRequestType* ns1__RemoveSnapshot_USCORETask,
                                     _ns1__RemoveSnapshot_USCORETaskResponse& ns1__RemoveSnapshot_USCORETaskResponse);

//gsoap ns1 service method-style: RevertToSnapshot_USCORETask document
//gsoap ns1 service method-encoding: RevertToSnapshot_USCORETask literal
//gsoap ns1 service method-action: RevertToSnapshot_USCORETask urn:vim25/7.0.1.0
int __ns1__RevertToSnapshot_USCORETask(
    ns1__RevertToSnapshotRequestType* ns1__RevertToSnapshot_USCORETask,
    _ns1__RevertToSnapshot_USCORETaskResponse& ns1__RevertToSnapshot_USCORETaskResponse);

//gsoap ns1 service method-style: RevertToCurrentSnapshot_USCORETask document
//gsoap ns1 service method-encoding: RevertToCurrentSnapshot_USCORETask literal
//gsoap ns1 service method-action: RevertToCurrentSnapshot_USCORETask urn:vim25/7.0.1.0
int __ns1__RevertToCurrentSnapshot_USCORETask(
    ns1__RevertToCurrentSnapshotRequestType* ns1__RevertToCurrentSnapshot_USCORETask,
    _ns1__RevertToCurrentSnapshot_USCORETaskResponse& ns1__RevertToCurrentSnapshot_USCORETaskResponse);

//gsoap ns1 service method-style: ImportVApp document
//gsoap ns1 service method-encoding: ImportVApp literal
//gsoap ns1 service method-action: ImportVApp urn:vim25/7.0.1.0
int __ns1__ImportVApp(ns1__ImportVAppRequestType* ns1__ImportVApp, _ns1__ImportVAppResponse& ns1__ImportVAppResponse);
