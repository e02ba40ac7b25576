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

// Faults.

class ns1__LocalizableMessage : public ns1__DynamicData {
 public:
  std::string key 1;
  std::string* message 0;
};

class ns1__MethodFault : public ns1__DynamicData {
 public:
  class ns1__LocalizedMethodFault* faultCause 0;
  std::vector<ns1__LocalizableMessage*> faultMessage 0;
};

class ns1__LocalizedMethodFault : public ns1__DynamicData {
 public:
  ns1__MethodFault* fault 1;
  std::string* localizedMessage 0;
};

class ns1__RuntimeFault : public ns1__MethodFault { public: };
class ns1__VimFault : public ns1__MethodFault { public: };
class ns1__SecurityError : public ns1__RuntimeFault { public: };
class ns1__NoPermission : public ns1__SecurityError {
 public:
  ns1__ManagedObjectReference* object 0;
  std::string* privilegeId 0;
};
class ns1__NotAuthenticated : public ns1__NoPermission { public: };
class ns1__RestrictedVersion : public ns1__SecurityError { public: };
class ns1__NotEnoughLicenses : public ns1__RuntimeFault { public: };
class ns1__RequestCanceled : public ns1__RuntimeFault { public: };
class ns1__InvalidCollectorVersion : public ns1__MethodFault { public: };
class ns1__InvalidProperty : public ns1__MethodFault {
 public:
  std::string name 1;
};
class ns1__VmConfigFault : public ns1__VimFault { public: };
class ns1__GenericVmConfigFault : public ns1__VmConfigFault {
 public:
  std::string reason 1;
};
class ns1__InvalidFormat : public ns1__VmConfigFault { public: };
class ns1__InvalidSnapshotFormat : public ns1__InvalidFormat { public: };
class ns1__InvalidDiskFormat : public ns1__InvalidFormat { public: };
class ns1__FileFault : public ns1__VimFault {
 public:
  std::string file 1;
};
class ns1__NoDiskSpace : public ns1__FileFault {
 public:
  std::string datastore 1;
};
class ns1__FileAlreadyExists : public ns1__FileFault { public: };
class ns1__SnapshotFault : public ns1__VimFault { public: };
class ns1__FilesystemQuiesceFault : public ns1__SnapshotFault { public: };
class ns1__ApplicationQuiesceFault : public ns1__SnapshotFault { public: };
class ns1__SnapshotNoChange : public ns1__SnapshotFault { public: };
class ns1__AlreadyExists : public ns1__VimFault {
 public:
  std::string* name 0;
};
class ns1__AlreadyUpgraded : public ns1__VimFault { public: };
class ns1__ConcurrentAccess : public ns1__VimFault { public: };
class ns1__DuplicateName : public ns1__VimFault {
 public:
  std::string name 1;
  ns1__ManagedObjectReference* object 0;
};
class ns1__InsufficientResourcesFault : public ns1__VimFault { public: };
class ns1__InvalidDatastore : public ns1__VimFault {
 public:
  ns1__ManagedObjectReference* datastore 0;
  std::string* name 0;
};
class ns1__InvalidFolder : public ns1__VimFault {
 public:
  ns1__ManagedObjectReference* target 0;
};
class ns1__InvalidLocale : public ns1__VimFault { public: };
class ns1__InvalidLogin : public ns1__VimFault { public: };
class ns1__InvalidName : public ns1__VimFault {
 public:
  std::string name 1;
  ns1__ManagedObjectReference* entity 0;
};
class ns1__InvalidPrivilege : public ns1__VimFault {
 public:
  std::string privilege 1;
};
class ns1__InvalidState : public ns1__VimFault { public: };
class ns1__InvalidPowerState : public ns1__InvalidState { public: };
class ns1__NoDiskFound : public ns1__VimFault { public: };
class ns1__NotFound : public ns1__VimFault { public: };
class ns1__OutOfBounds : public ns1__VimFault {
 public:
  std::string argumentName 1;
};
class ns1__TaskInProgress : public ns1__VimFault {
 public:
  ns1__ManagedObjectReference* task 1;
};
class ns1__Timedout : public ns1__VimFault { public: };
class ns1__GuestOperationsFault : public ns1__VimFault { public: };
class ns1__GuestOperationsUnavailable : public ns1__GuestOperationsFault { public: };
class ns1__HostConfigFault : public ns1__VimFault { public: };
class ns1__PlatformConfigFault : public ns1__HostConfigFault {
 public:
  std::string text 1;
};
class ns1__ResourceInUse : public ns1__VimFault { public: };
class ns1__ToolsUnavailable : public ns1__VimFault { public: };
class ns1__VAppConfigFault : public ns1__VimFault { public: };

// Property values of simple types arrive with an xsi:type of their own.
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

#import "vim25_records.h"

// Property collector.

class ns1__SelectionSpec : public ns1__DynamicData {
 public:
  std::string* name 0;
};

class ns1__TraversalSpec : public ns1__SelectionSpec {
 public:
  std::string type 1;
  std::string path 1;
  bool* skip 0;
  std::vector<ns1__SelectionSpec*> selectSet 0;
};

class ns1__PropertySpec : public ns1__DynamicData {
 public:
  std::string type 1;
  bool* all 0;
  std::vector<std::string> pathSet 0;
};

class ns1__ObjectSpec : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* obj 1;
  bool* skip 0;
  std::vector<ns1__SelectionSpec*> selectSet 0;
};

class ns1__PropertyFilterSpec : public ns1__DynamicData {
 public:
  std::vector<ns1__PropertySpec*> propSet 1;
  std::vector<ns1__ObjectSpec*> objectSet 1;
  bool* reportMissingObjectsInResults 0;
};

class ns1__DynamicProperty {
 public:
  std::string name 1;
  xsd__anyType* val 1;
  struct soap* soap;
};

class ns1__MissingProperty : public ns1__DynamicData {
 public:
  std::string path 1;
  ns1__LocalizedMethodFault* fault 1;
};

class ns1__ObjectContent : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* obj 1;
  std::vector<ns1__DynamicProperty*> propSet 0;
  std::vector<ns1__MissingProperty*> missingSet 0;
};

class ns1__RetrieveOptions : public ns1__DynamicData {
 public:
  int* maxObjects 0;
};

class ns1__RetrieveResult : public ns1__DynamicData {
 public:
  std::string* token 0;
  std::vector<ns1__ObjectContent*> objects 1;
};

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

// The fault elements the vim25 operations declare, in this order; any other
// element lands in the open part (__type and __fault).
struct SOAP_ENV__Detail {
  ns1__AlreadyExists* ns1__AlreadyExistsFault 0;
  ns1__AlreadyUpgraded* ns1__AlreadyUpgradedFault 0;
  ns1__ConcurrentAccess* ns1__ConcurrentAccessFault 0;
  ns1__DuplicateName* ns1__DuplicateNameFault 0;
  ns1__FileFault* ns1__FileFaultFault 0;
  ns1__GuestOperationsFault* ns1__GuestOperationsFaultFault 0;
  ns1__HostConfigFault* ns1__HostConfigFaultFault 0;
  ns1__InsufficientResourcesFault* ns1__InsufficientResourcesFaultFault 0;
  ns1__InvalidCollectorVersion* ns1__InvalidCollectorVersionFault 0;
  ns1__InvalidDatastore* ns1__InvalidDatastoreFault 0;
  ns1__InvalidDiskFormat* ns1__InvalidDiskFormatFault 0;
  ns1__InvalidFolder* ns1__InvalidFolderFault 0;
  ns1__InvalidLocale* ns1__InvalidLocaleFault 0;
  ns1__InvalidLogin* ns1__InvalidLoginFault 0;
  ns1__InvalidName* ns1__InvalidNameFault 0;
  ns1__InvalidPowerState* ns1__InvalidPowerStateFault 0;
  ns1__InvalidPrivilege* ns1__InvalidPrivilegeFault 0;
  ns1__InvalidProperty* ns1__InvalidPropertyFault 0;
  ns1__InvalidState* ns1__InvalidStateFault 0;
  ns1__NoDiskFound* ns1__NoDiskFoundFault 0;
  ns1__NotFound* ns1__NotFoundFault 0;
  ns1__OutOfBounds* ns1__OutOfBoundsFault 0;
  ns1__PlatformConfigFault* ns1__PlatformConfigFaultFault 0;
  ns1__RequestCanceled* ns1__RequestCanceledFault 0;
  ns1__ResourceInUse* ns1__ResourceInUseFault 0;
  ns1__RuntimeFault* ns1__RuntimeFaultFault 0;
  ns1__SnapshotFault* ns1__SnapshotFaultFault 0;
  ns1__TaskInProgress* ns1__TaskInProgressFault 0;
  ns1__Timedout* ns1__TimedoutFault 0;
  ns1__ToolsUnavailable* ns1__ToolsUnavailableFault 0;
  ns1__VAppConfigFault* ns1__VAppConfigFaultFault 0;
  ns1__VimFault* ns1__VimFaultFault 0;
  ns1__VmConfigFault* ns1__VmConfigFaultFault 0;
  int __type;
  void* __fault;
};

// Requests and responses.

class ns1__RetrieveServiceContentRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__RetrieveServiceContentResponse {
 public:
  ns1__ServiceContent* returnval 1;
  struct soap* soap;
};

class ns1__LoginRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string userName 1;
  std::string password 1;
  std::string* locale 0;
  struct soap* soap;
};

class _ns1__LoginResponse {
 public:
  ns1__UserSession* returnval 1;
  struct soap* soap;
};

class ns1__LogoutRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__LogoutResponse {
 public:
  struct soap* soap;
};

class ns1__RetrievePropertiesRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::vector<ns1__PropertyFilterSpec*> specSet 1;
  struct soap* soap;
};

class _ns1__RetrievePropertiesResponse {
 public:
  std::vector<ns1__ObjectContent*> returnval 0;
  struct soap* soap;
};

class ns1__RetrievePropertiesExRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::vector<ns1__PropertyFilterSpec*> specSet 1;
  ns1__RetrieveOptions* options 1;
  struct soap* soap;
};

class _ns1__RetrievePropertiesExResponse {
 public:
  ns1__RetrieveResult* returnval 0;
  struct soap* soap;
};

class ns1__ContinueRetrievePropertiesExRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string token 1;
  struct soap* soap;
};

class _ns1__ContinueRetrievePropertiesExResponse {
 public:
  ns1__RetrieveResult* returnval 1;
  struct soap* soap;
};

class ns1__PowerOffVMRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__PowerOffVM_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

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
