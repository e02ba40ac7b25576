// The SOAP fault detail, and the requests and responses of the vim25
// operations (soapcpp2 input, imported by vim25.h before its operations).

// The fault elements the vim25 operations declare, in this order; any other
// element lands in the open part (__type and __fault).
struct SOAP_ENV__Detail {
  // Pointer members marked 0 are optional and null when their element is absent, so code looking
  // for the cause of a fault tests them one by one. The member name is the XML element name;
  // renaming one stops that element from matching.
  ns1__AlreadyExists* ns1__AlreadyExistsFault 0;
  ns1__AlreadyUpgraded* ns1__AlreadyUpgradedFault 0;
  ns1__ConcurrentAccess* ns1__ConcurrentAccessFault 0;
  ns1__DuplicateName* ns1__DuplicateNameFault 0;
  ns1__FileFault* ns1__FileFaultFault 0;
  // The pointer has the base type, and gSOAP can build a derived class here when xsi:type names
  // one. A refused guest log-in can therefore arrive as ns1__InvalidGuestLogin, and telling it
  // apart needs a look at the dynamic type.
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
  // gSOAP pairs this type id with the void pointer right after it, so the two must stay adjacent
  // and be set together. The id is a SOAP_TYPE_ constant generated by soapcpp2, and __fault can
  // only be cast after checking it.
  int __type;
  void* __fault;
};

// Requests and responses.

class ns1__RetrieveServiceContentRequestType {
 public:
  // gSOAP writes an underscore in an XML name as _USCORE, so this element is "_this" on the wire:
  // the managed object the operation is called on.
  ns1__ManagedObjectReference* _USCOREthis 1;
  // Back pointer to the gSOAP context that manages the instance. It is not serialized, and
  // deserialized data must not be used after that context has freed it.
  struct soap* soap;
};

// The leading underscore is gSOAP's mark for a type that stands for a top-level element instead of
// a named schema type.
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
  // Left null, the element is omitted and the server picks the locale.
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
  // With no result member, success shows only in the return code of the call.
  struct soap* soap;
};

class ns1__RetrievePropertiesRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  // The 1 asks for at least one filter spec, although an empty vector compiles.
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
  // Required even when no option is set, so pass an empty object and not null.
  ns1__RetrieveOptions* options 1;
  struct soap* soap;
};

class _ns1__RetrievePropertiesExResponse {
 public:
  // Null when nothing matched; test it before reading objects or a token.
  ns1__RetrieveResult* returnval 0;
  struct soap* soap;
};

class ns1__ContinueRetrievePropertiesExRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  // Taken from the previous page's result; paging goes on until a result carries no token.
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
  // Refers to a task, so the machine may still be running when the call returns; the outcome has
  // to be read from the task.
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__CreateFilterRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__PropertyFilterSpec* spec 1;
  // True lets the server report changes to nested properties; false makes it report the whole
  // property named in the spec.
  bool partialUpdates 1;
  struct soap* soap;
};

class _ns1__CreateFilterResponse {
 public:
  // Keep this reference: it is the _this of the later DestroyPropertyFilter call.
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__DestroyPropertyFilterRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__DestroyPropertyFilterResponse {
 public:
  struct soap* soap;
};

class ns1__WaitForUpdatesExRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  // Null asks for the full current state; afterwards pass the version of the last update set to
  // get just the later changes.
  std::string* version 0;
  ns1__WaitOptions* options 0;
  struct soap* soap;
};

class _ns1__WaitForUpdatesExResponse {
 public:
  // Null when the wait ran out without a change, which is not an error.
  ns1__UpdateSet* returnval 0;
  struct soap* soap;
};

class ns1__CancelWaitForUpdatesRequestType {
 public:
  // The property collector whose wait is to end. A soap context handles one call at a time, so
  // this request needs a different context from the one blocked in the wait.
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__CancelWaitForUpdatesResponse {
 public:
  struct soap* soap;
};

class ns1__CurrentTimeRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__CurrentTimeResponse {
 public:
  // The xsd:dateTime is held in whole seconds, so fractions are lost.
  time_t returnval 1;
  struct soap* soap;
};

class ns1__QueryAssignedLicensesRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string* entityId 0;
  struct soap* soap;
};

class _ns1__QueryAssignedLicensesResponse {
 public:
  std::vector<ns1__LicenseAssignmentManagerLicenseAssignment*> returnval 0;
  struct soap* soap;
};

class ns1__AddCustomFieldDefRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string name 1;
  // Null makes the field apply to all managed object types.
  std::string* moType 0;
  struct soap* soap;
};

class _ns1__AddCustomFieldDefResponse {
 public:
  ns1__CustomFieldDef* returnval 1;
  struct soap* soap;
};

class ns1__RemoveCustomFieldDefRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  // The numeric key from the field's definition, not its name.
  int key 1;
  struct soap* soap;
};

class _ns1__RemoveCustomFieldDefResponse {
 public:
  struct soap* soap;
};

class ns1__setCustomValueRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  // Unlike the integer key used for removal, this string is the field's name.
  std::string key 1;
  std::string value 1;
  struct soap* soap;
};

class _ns1__setCustomValueResponse {
 public:
  struct soap* soap;
};

class ns1__QueryConfigTargetRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__ManagedObjectReference* host 0;
  struct soap* soap;
};

class _ns1__QueryConfigTargetResponse {
 public:
  ns1__ConfigTarget* returnval 0;
  struct soap* soap;
};

// Inventory changes the tests make on the simulator.

class ns1__RenameRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string newName 1;
  struct soap* soap;
};

class _ns1__Rename_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__PowerOnVMRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  // Null leaves the choice of host to the server.
  ns1__ManagedObjectReference* host 0;
  struct soap* soap;
};

class _ns1__PowerOnVM_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__CreateFolderRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string name 1;
  struct soap* soap;
};

class _ns1__CreateFolderResponse {
 public:
  // The new folder itself, not a task, so it can be used at once.
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__DestroyRequestType {
 public:
  // Destroying a virtual machine also deletes its files, whereas UnregisterVM leaves them on the
  // datastore.
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__Destroy_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};
