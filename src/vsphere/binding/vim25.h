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

class ns1__ManagedObjectReference {
 public:
  std::string __item;
  @std::string type;
  struct soap* soap;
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
