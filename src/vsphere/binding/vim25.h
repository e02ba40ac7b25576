// The vim25 surface the vSphere code uses, declared for soapcpp2, which
// generates the VimBindingProxy client and the ns1__ serialisers from it at
// build time. vim25 speaks SOAP 1.1, document/literal, namespace "urn:vim25".
// Add a type or an operation here when code needs it; the generated code is
// never edited.

//gsoap ns1 service name: VimBinding
//gsoap ns1 service namespace: urn:vim25
//gsoap ns1 schema namespace: urn:vim25
//gsoap ns1 service style: document
//gsoap ns1 service encoding: literal
//gsoap ns1 schema elementForm: qualified
//gsoap ns1 schema attributeForm: unqualified

#import "stlvector.h"

// The root of the polymorphic vim25 data; property values and task results
// arrive as it and are told apart by their xsi:type.
class xsd__anyType {
 public:
  struct soap* soap;
};

class ns1__DynamicData : public xsd__anyType {
 public:
};

// Also a property value and a task result, so it derives from the root.
class ns1__ManagedObjectReference : public xsd__anyType {
 public:
  std::string __item;
  @std::string type;
};

// Property values of simple types arrive with an xsi:type of their own. The
// reader tries the derived types of xsd__anyType in the order they are
// declared here, so the values that come most often are declared first.
class xsd__string : public xsd__anyType {
 public:
  std::string __item;
};

class xsd__int : public xsd__anyType {
 public:
  int __item;
};

class ns1__ArrayOfString : public xsd__anyType {
 public:
  std::vector<std::string> string 0;
};

class ns1__ArrayOfManagedObjectReference : public xsd__anyType {
 public:
  std::vector<ns1__ManagedObjectReference*> ManagedObjectReference 0;
};

class xsd__boolean : public xsd__anyType {
 public:
  bool __item;
};

class xsd__short : public xsd__anyType {
 public:
  short __item;
};

class xsd__long : public xsd__anyType {
 public:
  LONG64 __item;
};

class ns1__ArrayOfInt : public xsd__anyType {
 public:
  std::vector<int> int_ 0;
};

#import "vim25_records.h"

// Enumerations that arrive as property values: the enumeration, and a
// wrapper named after the xsi:type (the trailing "_" is not part of the name).

enum ns1__VirtualMachineToolsStatus { ns1__VirtualMachineToolsStatus__toolsNotInstalled,
                                      ns1__VirtualMachineToolsStatus__toolsNotRunning,
                                      ns1__VirtualMachineToolsStatus__toolsOld,
                                      ns1__VirtualMachineToolsStatus__toolsOk };
class ns1__VirtualMachineToolsStatus_ : public xsd__anyType {
 public:
  enum ns1__VirtualMachineToolsStatus __item;
};

class ns1__VirtualMachinePowerState_ : public xsd__anyType {
 public:
  enum ns1__VirtualMachinePowerState __item;
};

class ns1__VirtualMachineConnectionState_ : public xsd__anyType {
 public:
  enum ns1__VirtualMachineConnectionState __item;
};

class ns1__HostSystemConnectionState_ : public xsd__anyType {
 public:
  enum ns1__HostSystemConnectionState __item;
};

class ns1__AboutInfo : public ns1__DynamicData {
 public:
  std::string name 1;
  std::string fullName 1;
  std::string vendor 1;
  std::string version 1;
  std::string* patchLevel 0;
  std::string build 1;
  std::string* localeVersion 0;
  std::string* localeBuild 0;
  std::string* osType 0;
  std::string* productLineId 0;
  std::string apiType 1;
  std::string apiVersion 1;
  std::string* instanceUuid 0;
  std::string* licenseProductName 0;
  std::string* licenseProductVersion 0;
};

class ns1__ServiceContent : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* rootFolder 1;
  ns1__ManagedObjectReference* propertyCollector 1;
  ns1__ManagedObjectReference* viewManager 0;
  ns1__AboutInfo* about 1;
  ns1__ManagedObjectReference* setting 0;
  ns1__ManagedObjectReference* userDirectory 0;
  ns1__ManagedObjectReference* sessionManager 0;
  ns1__ManagedObjectReference* authorizationManager 0;
  ns1__ManagedObjectReference* serviceManager 0;
  ns1__ManagedObjectReference* perfManager 0;
  ns1__ManagedObjectReference* scheduledTaskManager 0;
  ns1__ManagedObjectReference* alarmManager 0;
  ns1__ManagedObjectReference* eventManager 0;
  ns1__ManagedObjectReference* taskManager 0;
  ns1__ManagedObjectReference* extensionManager 0;
  ns1__ManagedObjectReference* customizationSpecManager 0;
  ns1__ManagedObjectReference* customFieldsManager 0;
  ns1__ManagedObjectReference* accountManager 0;
  ns1__ManagedObjectReference* diagnosticManager 0;
  ns1__ManagedObjectReference* licenseManager 0;
  ns1__ManagedObjectReference* searchIndex 0;
  ns1__ManagedObjectReference* fileManager 0;
  ns1__ManagedObjectReference* datastoreNamespaceManager 0;
  ns1__ManagedObjectReference* virtualDiskManager 0;
  ns1__ManagedObjectReference* virtualizationManager 0;
  ns1__ManagedObjectReference* snmpSystem 0;
  ns1__ManagedObjectReference* vmProvisioningChecker 0;
  ns1__ManagedObjectReference* vmCompatibilityChecker 0;
  ns1__ManagedObjectReference* ovfManager 0;
  ns1__ManagedObjectReference* ipPoolManager 0;
  ns1__ManagedObjectReference* dvSwitchManager 0;
  ns1__ManagedObjectReference* hostProfileManager 0;
  ns1__ManagedObjectReference* clusterProfileManager 0;
  ns1__ManagedObjectReference* complianceManager 0;
  ns1__ManagedObjectReference* localizationManager 0;
  ns1__ManagedObjectReference* storageResourceManager 0;
  ns1__ManagedObjectReference* guestOperationsManager 0;
};

class ns1__UserSession : public ns1__DynamicData {
 public:
  std::string key 1;
  std::string userName 1;
  std::string fullName 1;
  time_t loginTime 1;
  time_t lastActiveTime 1;
  std::string locale 1;
  std::string messageLocale 1;
};

#import "vim25_faults.h"

// Values of inventory properties. Only the members the program reads are
// declared; the others are skipped on input.

class ns1__KeyValue : public ns1__DynamicData {
 public:
  std::string key 1;
  std::string value 1;
};

class ns1__KeyAnyValue : public ns1__DynamicData {
 public:
  std::string key 1;
  xsd__anyType* value 1;
};

class ns1__OptionValue : public ns1__DynamicData {
 public:
  std::string key 1;
  xsd__anyType* value 0;
};

class ns1__ArrayOfOptionValue : public xsd__anyType {
 public:
  std::vector<ns1__OptionValue*> OptionValue 0;
};

class ns1__CustomFieldValue : public ns1__DynamicData {
 public:
  int key 1;
};

class ns1__CustomFieldStringValue : public ns1__CustomFieldValue {
 public:
  std::string value 1;
};

class ns1__ArrayOfCustomFieldValue : public xsd__anyType {
 public:
  std::vector<ns1__CustomFieldValue*> CustomFieldValue 0;
};

class ns1__CustomFieldDef : public ns1__DynamicData {
 public:
  int key 1;
  std::string name 1;
  std::string type 1;
  std::string* managedObjectType 0;
};

class ns1__ArrayOfCustomFieldDef : public xsd__anyType {
 public:
  std::vector<ns1__CustomFieldDef*> CustomFieldDef 0;
};

class ns1__GuestNicInfo : public ns1__DynamicData {
 public:
  std::string* network 0;
  std::vector<std::string> ipAddress 0;
  std::string* macAddress 0;
};

class ns1__ArrayOfGuestNicInfo : public xsd__anyType {
 public:
  std::vector<ns1__GuestNicInfo*> GuestNicInfo 0;
};

class ns1__FaultToleranceConfigInfo : public ns1__DynamicData {
 public:
  int role 1;
  std::vector<std::string> instanceUuids 0;
  std::vector<std::string> configPaths 0;
};

class ns1__AuthorizationRole : public ns1__DynamicData {
 public:
  int roleId 1;
  bool system 1;
  std::string name 1;
  std::vector<std::string> privilege 0;
};

class ns1__ArrayOfAuthorizationRole : public xsd__anyType {
 public:
  std::vector<ns1__AuthorizationRole*> AuthorizationRole 0;
};

class ns1__LicenseManagerLicenseInfo : public ns1__DynamicData {
 public:
  std::string licenseKey 1;
  std::string editionKey 1;
  std::string name 1;
  std::vector<ns1__KeyAnyValue*> properties 0;
};

class ns1__ArrayOfLicenseManagerLicenseInfo : public xsd__anyType {
 public:
  std::vector<ns1__LicenseManagerLicenseInfo*> LicenseManagerLicenseInfo 0;
};

class ns1__LicenseAssignmentManagerLicenseAssignment : public ns1__DynamicData {
 public:
  std::string entityId 1;
  ns1__LicenseManagerLicenseInfo* assignedLicense 0;
};

// Devices of a virtual machine, as far as the machine view reads them: the
// network cards and the backing files of the disks.


class ns1__VirtualDiskFlatVer2BackingInfo : public ns1__VirtualDeviceFileBackingInfo {
 public:
  std::string diskMode 1;
  bool* thinProvisioned 0;
  bool* eagerlyScrub 0;
  std::string* uuid 0;
  std::string* changeId 0;
  ns1__VirtualDiskFlatVer2BackingInfo* parent 0;
};

class ns1__VirtualDiskRawDiskMappingVer1BackingInfo : public ns1__VirtualDeviceFileBackingInfo {
 public:
  std::string* lunUuid 0;
  std::string* deviceName 0;
  std::string* compatibilityMode 0;
  std::string* diskMode 0;
  std::string* uuid 0;
  ns1__VirtualDiskRawDiskMappingVer1BackingInfo* parent 0;
};


// The config target of a host: the datastores, networks and distributed
// port groups a virtual machine there can use.

class ns1__VirtualMachineTargetInfo : public ns1__DynamicData {
 public:
  std::string name 1;
};

class ns1__VirtualMachineDatastoreInfo : public ns1__VirtualMachineTargetInfo {
 public:
  ns1__DatastoreSummary* datastore 0;
};

class ns1__NetworkSummary : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* network 0;
  std::string name 1;
  bool accessible 1;
};

class ns1__VirtualMachineNetworkInfo : public ns1__VirtualMachineTargetInfo {
 public:
  ns1__NetworkSummary* network 0;
};

class ns1__DistributedVirtualPortgroupInfo : public ns1__DynamicData {
 public:
  std::string switchName 1;
  std::string switchUuid 1;
  std::string portgroupName 1;
  std::string portgroupKey 1;
  std::string* portgroupType 0;
  bool uplinkPortgroup 1;
  ns1__ManagedObjectReference* portgroup 0;
};

class ns1__ConfigTarget : public ns1__DynamicData {
 public:
  int numCpus 1;
  int numCpuCores 1;
  int numNumaNodes 1;
  std::vector<ns1__VirtualMachineDatastoreInfo*> datastore 0;
  std::vector<ns1__VirtualMachineNetworkInfo*> network 0;
  std::vector<ns1__DistributedVirtualPortgroupInfo*> distributedVirtualPortgroup 0;
};


#import "vim25_collector.h"

// Tasks. Only what the task waits read is declared; other members of the
// server's TaskInfo are skipped on input.

enum ns1__TaskInfoState { ns1__TaskInfoState__queued, ns1__TaskInfoState__running,
                          ns1__TaskInfoState__success, ns1__TaskInfoState__error };

// A TaskInfoState sent as a property value ("info.state").
class ns1__TaskInfoState_ : public xsd__anyType {
 public:
  enum ns1__TaskInfoState __item;
};

class ns1__TaskInfo : public ns1__DynamicData {
 public:
  std::string key 1;
  ns1__ManagedObjectReference* task 1;
  std::string* name 0;
  std::string descriptionId 1;
  ns1__ManagedObjectReference* entity 0;
  std::string* entityName 0;
  enum ns1__TaskInfoState state 1;
  bool cancelled 1;
  bool cancelable 1;
  ns1__LocalizedMethodFault* error 0;
  xsd__anyType* result 0;
  int* progress 0;
};

#import "vim25_messages.h"

// Operations.

//gsoap ns1 service method-style: RetrieveServiceContent document
//gsoap ns1 service method-encoding: RetrieveServiceContent literal
//gsoap ns1 service method-action: RetrieveServiceContent urn:vim25/7.0.1.0
int __ns1__RetrieveServiceContent(ns1__RetrieveServiceContentRequestType* ns1__RetrieveServiceContent,
                                  _ns1__RetrieveServiceContentResponse& ns1__RetrieveServiceContentResponse);

//gsoap ns1 service method-style: Login document
//gsoap ns1 service method-encoding: Login literal
//gsoap ns1 service method-action: Login urn:vim25/7.0.1.0
int __ns1__Login(ns1__LoginRequestType* ns1__Login, _ns1__LoginResponse& ns1__LoginResponse);

//gsoap ns1 service method-style: Logout document
//gsoap ns1 service method-encoding: Logout literal
//gsoap ns1 service method-action: Logout urn:vim25/7.0.1.0
int __ns1__Logout(ns1__LogoutRequestType* ns1__Logout, _ns1__LogoutResponse& ns1__LogoutResponse);

//gsoap ns1 service method-style: RetrieveProperties document
//gsoap ns1 service method-encoding: RetrieveProperties literal
//gsoap ns1 service method-action: RetrieveProperties urn:vim25/7.0.1.0
int __ns1__RetrieveProperties(ns1__RetrievePropertiesRequestType* ns1__RetrieveProperties,
                              _ns1__RetrievePropertiesResponse& ns1__RetrievePropertiesResponse);

//gsoap ns1 service method-style: RetrievePropertiesEx document
//gsoap ns1 service method-encoding: RetrievePropertiesEx literal
//gsoap ns1 service method-action: RetrievePropertiesEx urn:vim25/7.0.1.0
int __ns1__RetrievePropertiesEx(ns1__RetrievePropertiesExRequestType* ns1__RetrievePropertiesEx,
                                _ns1__RetrievePropertiesExResponse& ns1__RetrievePropertiesExResponse);

//gsoap ns1 service method-style: ContinueRetrievePropertiesEx document
//gsoap ns1 service method-encoding: ContinueRetrievePropertiesEx literal
//gsoap ns1 service method-action: ContinueRetrievePropertiesEx urn:vim25/7.0.1.0
int __ns1__ContinueRetrievePropertiesEx(
    ns1__ContinueRetrievePropertiesExRequestType* ns1__ContinueRetrievePropertiesEx,
    _ns1__ContinueRetrievePropertiesExResponse& ns1__ContinueRetrievePropertiesExResponse);

//gsoap ns1 service method-style: PowerOffVM_USCORETask document
//gsoap ns1 service method-encoding: PowerOffVM_USCORETask literal
//gsoap ns1 service method-action: PowerOffVM_USCORETask urn:vim25/7.0.1.0
int __ns1__PowerOffVM_USCORETask(ns1__PowerOffVMRequestType* ns1__PowerOffVM_USCORETask,
                                 _ns1__PowerOffVM_USCORETaskResponse& ns1__PowerOffVM_USCORETaskResponse);

//gsoap ns1 service method-style: CreateFilter document
//gsoap ns1 service method-encoding: CreateFilter literal
//gsoap ns1 service method-action: CreateFilter urn:vim25/7.0.1.0
int __ns1__CreateFilter(ns1__CreateFilterRequestType* ns1__CreateFilter, _ns1__CreateFilterResponse& ns1__CreateFilterResponse);

//gsoap ns1 service method-style: DestroyPropertyFilter document
//gsoap ns1 service method-encoding: DestroyPropertyFilter literal
//gsoap ns1 service method-action: DestroyPropertyFilter urn:vim25/7.0.1.0
int __ns1__DestroyPropertyFilter(ns1__DestroyPropertyFilterRequestType* ns1__DestroyPropertyFilter, _ns1__DestroyPropertyFilterResponse& ns1__DestroyPropertyFilterResponse);

//gsoap ns1 service method-style: WaitForUpdatesEx document
//gsoap ns1 service method-encoding: WaitForUpdatesEx literal
//gsoap ns1 service method-action: WaitForUpdatesEx urn:vim25/7.0.1.0
int __ns1__WaitForUpdatesEx(ns1__WaitForUpdatesExRequestType* ns1__WaitForUpdatesEx, _ns1__WaitForUpdatesExResponse& ns1__WaitForUpdatesExResponse);

//gsoap ns1 service method-style: CancelWaitForUpdates document
//gsoap ns1 service method-encoding: CancelWaitForUpdates literal
//gsoap ns1 service method-action: CancelWaitForUpdates urn:vim25/7.0.1.0
int __ns1__CancelWaitForUpdates(ns1__CancelWaitForUpdatesRequestType* ns1__CancelWaitForUpdates, _ns1__CancelWaitForUpdatesResponse& ns1__CancelWaitForUpdatesResponse);

//gsoap ns1 service method-style: CurrentTime document
//gsoap ns1 service method-encoding: CurrentTime literal
//gsoap ns1 service method-action: CurrentTime urn:vim25/7.0.1.0
int __ns1__CurrentTime(ns1__CurrentTimeRequestType* ns1__CurrentTime, _ns1__CurrentTimeResponse& ns1__CurrentTimeResponse);

//gsoap ns1 service method-style: QueryAssignedLicenses document
//gsoap ns1 service method-encoding: QueryAssignedLicenses literal
//gsoap ns1 service method-action: QueryAssignedLicenses urn:vim25/7.0.1.0
int __ns1__QueryAssignedLicenses(ns1__QueryAssignedLicensesRequestType* ns1__QueryAssignedLicenses, _ns1__QueryAssignedLicensesResponse& ns1__QueryAssignedLicensesResponse);

//gsoap ns1 service method-style: AddCustomFieldDef document
//gsoap ns1 service method-encoding: AddCustomFieldDef literal
//gsoap ns1 service method-action: AddCustomFieldDef urn:vim25/7.0.1.0
int __ns1__AddCustomFieldDef(ns1__AddCustomFieldDefRequestType* ns1__AddCustomFieldDef, _ns1__AddCustomFieldDefResponse& ns1__AddCustomFieldDefResponse);

//gsoap ns1 service method-style: RemoveCustomFieldDef document
//gsoap ns1 service method-encoding: RemoveCustomFieldDef literal
//gsoap ns1 service method-action: RemoveCustomFieldDef urn:vim25/7.0.1.0
int __ns1__RemoveCustomFieldDef(ns1__RemoveCustomFieldDefRequestType* ns1__RemoveCustomFieldDef, _ns1__RemoveCustomFieldDefResponse& ns1__RemoveCustomFieldDefResponse);

//gsoap ns1 service method-style: setCustomValue document
//gsoap ns1 service method-encoding: setCustomValue literal
//gsoap ns1 service method-action: setCustomValue urn:vim25/7.0.1.0
int __ns1__setCustomValue(ns1__setCustomValueRequestType* ns1__setCustomValue, _ns1__setCustomValueResponse& ns1__setCustomValueResponse);

//gsoap ns1 service method-style: QueryConfigTarget document
//gsoap ns1 service method-encoding: QueryConfigTarget literal
//gsoap ns1 service method-action: QueryConfigTarget urn:vim25/7.0.1.0
int __ns1__QueryConfigTarget(ns1__QueryConfigTargetRequestType* ns1__QueryConfigTarget, _ns1__QueryConfigTargetResponse& ns1__QueryConfigTargetResponse);

//gsoap ns1 service method-style: Rename_USCORETask document
//gsoap ns1 service method-encoding: Rename_USCORETask literal
//gsoap ns1 service method-action: Rename_USCORETask urn:vim25/7.0.1.0
int __ns1__Rename_USCORETask(ns1__RenameRequestType* ns1__Rename_USCORETask, _ns1__Rename_USCORETaskResponse& ns1__Rename_USCORETaskResponse);

//gsoap ns1 service method-style: PowerOnVM_USCORETask document
//gsoap ns1 service method-encoding: PowerOnVM_USCORETask literal
//gsoap ns1 service method-action: PowerOnVM_USCORETask urn:vim25/7.0.1.0
int __ns1__PowerOnVM_USCORETask(ns1__PowerOnVMRequestType* ns1__PowerOnVM_USCORETask, _ns1__PowerOnVM_USCORETaskResponse& ns1__PowerOnVM_USCORETaskResponse);

//gsoap ns1 service method-style: CreateFolder document
//gsoap ns1 service method-encoding: CreateFolder literal
//gsoap ns1 service method-action: CreateFolder urn:vim25/7.0.1.0
int __ns1__CreateFolder(ns1__CreateFolderRequestType* ns1__CreateFolder, _ns1__CreateFolderResponse& ns1__CreateFolderResponse);

//gsoap ns1 service method-style: Destroy_USCORETask document
//gsoap ns1 service method-encoding: Destroy_USCORETask literal
//gsoap ns1 service method-action: Destroy_USCORETask urn:vim25/7.0.1.0
int __ns1__Destroy_USCORETask(ns1__DestroyRequestType* ns1__Destroy_USCORETask, _ns1__Destroy_USCORETaskResponse& ns1__Destroy_USCORETaskResponse);

#import "vim25_storage_network.h"
#import "vim25_vm_config.h"

#import "vim25_inventory_changes.h"
#import "vim25_vapps.h"
#import "vim25_vm_object.h"
#import "vim25_vm_operations.h"
#import "vim25_guest.h"
#import "vim25_disk_leases.h"
#import "vim25_disk_areas.h"
#import "vim25_ovf_import.h"
