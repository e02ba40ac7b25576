// The vim25 faults the layer tells apart (soapcpp2 input, imported by
// vim25.h after the property value types, which the reader tries first).


class ns1__LocalizableMessage : public ns1__DynamicData {
 public:
  std::string key 1;
  std::string* message 0;
};

class ns1__MethodFault : public ns1__DynamicData {
 public:
  // The class keyword declares the type ahead, because it is defined just below and points back to
  // this one. Causes form a chain: follow faultCause, then its fault, until a null pointer ends
  // it.
  class ns1__LocalizedMethodFault* faultCause 0;
  std::vector<ns1__LocalizableMessage*> faultMessage 0;
};

class ns1__LocalizedMethodFault : public ns1__DynamicData {
 public:
  // Points to the base class; the runtime type is what distinguishes one fault from another. The
  // message beside it is optional text for display, so decisions belong on the type.
  ns1__MethodFault* fault 1;
  std::string* localizedMessage 0;
};

// Faults split into runtime faults and vim faults below ns1__MethodFault. Tests must go from
// derived to base, since a check for either of these two would swallow the specific faults under
// it.
class ns1__RuntimeFault : public ns1__MethodFault { public: };
class ns1__VimFault : public ns1__MethodFault { public: };
class ns1__SecurityError : public ns1__RuntimeFault { public: };
class ns1__NoPermission : public ns1__SecurityError {
 public:
  ns1__ManagedObjectReference* object 0;
  std::string* privilegeId 0;
};
// Inherits from NoPermission, so an expired or absent session also passes a test for a missing
// privilege. Test this one first if the answer to it is a new login.
class ns1__NotAuthenticated : public ns1__NoPermission { public: };
class ns1__RestrictedVersion : public ns1__SecurityError { public: };
class ns1__NotEnoughLicenses : public ns1__RuntimeFault { public: };
class ns1__RequestCanceled : public ns1__RuntimeFault { public: };
// Derives directly from ns1__MethodFault, as InvalidProperty does. Handlers for runtime faults or
// vim faults do not match either of them.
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
// Carries the inherited file as well as the datastore, so a message can name both.
class ns1__NoDiskSpace : public ns1__FileFault {
 public:
  std::string datastore 1;
};
class ns1__FileAlreadyExists : public ns1__FileFault { public: };
class ns1__SnapshotFault : public ns1__VimFault { public: };
class ns1__FilesystemQuiesceFault : public ns1__SnapshotFault { public: };
class ns1__ApplicationQuiesceFault : public ns1__SnapshotFault { public: };
class ns1__SnapshotNoChange : public ns1__SnapshotFault { public: };
// Unrelated to FileAlreadyExists and DuplicateName except through ns1__VimFault. Code that treats
// an existing object as success has to test each of the three. The name is optional here but
// required in DuplicateName.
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
// A subclass of InvalidState, to be tested before it where a wrong power state is handled on its
// own.
class ns1__InvalidPowerState : public ns1__InvalidState { public: };
class ns1__NoDiskFound : public ns1__VimFault { public: };
class ns1__NotFound : public ns1__VimFault { public: };
class ns1__OutOfBounds : public ns1__VimFault {
 public:
  std::string argumentName 1;
};
class ns1__TaskInProgress : public ns1__VimFault {
 public:
  // The reference to the task that holds the object, which lets a caller wait for that task before
  // it tries again.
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
// Despite the similar name it is no ns1__VmConfigFault, so a handler for machine configuration
// faults does not cover it.
class ns1__VAppConfigFault : public ns1__VimFault { public: };
