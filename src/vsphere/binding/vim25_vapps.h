// Resource pools and vApps (their configuration, creation, power and
// child registration) and the HTTP NFC lease of an OVF import (soapcpp2
// input, imported by vim25.h after the inventory changes).

class ns1__ResourceAllocationInfo : public ns1__DynamicData {
 public:
  LONG64* reservation 0;
  bool* expandableReservation 0;
  LONG64* limit 0;
  ns1__SharesInfo* shares 0;
};

class ns1__ResourceConfigSpec : public ns1__DynamicData {
 public:
  ns1__ResourceAllocationInfo* cpuAllocation 1;
  ns1__ResourceAllocationInfo* memoryAllocation 1;
};

class ns1__VAppProductInfo : public ns1__DynamicData {
 public:
  int key 1;
  std::string* classId 0;
  std::string* instanceId 0;
  std::string* name 0;
  std::string* vendor 0;
  std::string* version 0;
  std::string* fullVersion 0;
  std::string* vendorUrl 0;
  std::string* productUrl 0;
  std::string* appUrl 0;
};

class ns1__VAppPropertyInfo : public ns1__DynamicData {
 public:
  int key 1;
  std::string* classId 0;
  std::string* instanceId 0;
  std::string* id 0;
  std::string* category 0;
  std::string* label 0;
  std::string* type 0;
  std::string* defaultValue 0;
  std::string* value 0;
  std::string* description 0;
};

class ns1__VAppProductSpec : public ns1__ArrayUpdateSpec {
 public:
  ns1__VAppProductInfo* info 0;
};

class ns1__VAppPropertySpec : public ns1__ArrayUpdateSpec {
 public:
  ns1__VAppPropertyInfo* info 0;
};

class ns1__VAppIPAssignmentInfo : public ns1__DynamicData {
 public:
  std::vector<std::string> supportedAllocationScheme 0;
  std::string* ipAllocationPolicy 0;
  std::vector<std::string> supportedIpProtocol 0;
  std::string* ipProtocol 0;
};

class ns1__VAppEntityConfigInfo : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* key 0;
  std::string* tag 0;
  int* startOrder 0;
  int* startDelay 0;
  bool* waitingForGuest 0;
  std::string* startAction 0;
  int* stopDelay 0;
  std::string* stopAction 0;
};

class ns1__VmConfigSpec : public ns1__DynamicData {
 public:
  std::vector<ns1__VAppProductSpec*> product 0;
  std::vector<ns1__VAppPropertySpec*> property 0;
  ns1__VAppIPAssignmentInfo* ipAssignment 0;
};

class ns1__VAppConfigSpec : public ns1__VmConfigSpec {
 public:
  std::vector<ns1__VAppEntityConfigInfo*> entityConfig 0;
  std::string* annotation 0;
};

class ns1__VmConfigInfo : public ns1__DynamicData {
 public:
  std::vector<ns1__VAppProductInfo*> product 0;
  std::vector<ns1__VAppPropertyInfo*> property 0;
  ns1__VAppIPAssignmentInfo* ipAssignment 0;
};

class ns1__VAppConfigInfo : public ns1__VmConfigInfo {
 public:
  std::vector<ns1__VAppEntityConfigInfo*> entityConfig 0;
  std::string* annotation 0;
};

enum ns1__HttpNfcLeaseState { ns1__HttpNfcLeaseState__initializing, ns1__HttpNfcLeaseState__ready,
                              ns1__HttpNfcLeaseState__done, ns1__HttpNfcLeaseState__error };

// An HttpNfcLeaseState sent as a property value ("state").
class ns1__HttpNfcLeaseState_ : public xsd__anyType {
 public:
  enum ns1__HttpNfcLeaseState __item;
};

class ns1__HttpNfcLeaseDeviceUrl : public ns1__DynamicData {
 public:
  std::string key 1;
  std::string importKey 1;
  std::string url 1;
};

class ns1__HttpNfcLeaseInfo : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* lease 0;
  ns1__ManagedObjectReference* entity 0;
  std::vector<ns1__HttpNfcLeaseDeviceUrl*> deviceUrl 0;
};

class ns1__CreateResourcePoolRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string name 1;
  ns1__ResourceConfigSpec* spec 1;
  struct soap* soap;
};

class _ns1__CreateResourcePoolResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__CreateVAppRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string name 1;
  ns1__ResourceConfigSpec* resSpec 1;
  ns1__VAppConfigSpec* configSpec 1;
  ns1__ManagedObjectReference* vmFolder 0;
  struct soap* soap;
};

class _ns1__CreateVAppResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__RegisterChildVMRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string path 1;
  std::string* name 0;
  ns1__ManagedObjectReference* host 0;
  struct soap* soap;
};

class _ns1__RegisterChildVM_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__PowerOnVAppRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__PowerOnVApp_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__PowerOffVAppRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  bool force 1;
  struct soap* soap;
};

class _ns1__PowerOffVApp_USCORETaskResponse {
 public:
  ns1__ManagedObjectReference* returnval 1;
  struct soap* soap;
};

class ns1__UpdateVAppConfigRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__VAppConfigSpec* spec 1;
  struct soap* soap;
};

class _ns1__UpdateVAppConfigResponse {
 public:
  struct soap* soap;
};

class ns1__HttpNfcLeaseProgressRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  int percent 1;
  struct soap* soap;
};

class _ns1__HttpNfcLeaseProgressResponse {
 public:
  struct soap* soap;
};

class ns1__HttpNfcLeaseCompleteRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  struct soap* soap;
};

class _ns1__HttpNfcLeaseCompleteResponse {
 public:
  struct soap* soap;
};

class ns1__HttpNfcLeaseAbortRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__LocalizedMethodFault* fault 0;
  struct soap* soap;
};

class _ns1__HttpNfcLeaseAbortResponse {
 public:
  struct soap* soap;
};


//gsoap ns1 service method-style: CreateResourcePool document
//gsoap ns1 service method-encoding: CreateResourcePool literal
//gsoap ns1 service method-action: CreateResourcePool urn:vim25/7.0.1.0
int __ns1__CreateResourcePool(ns1__CreateResourcePoolRequestType* ns1__CreateResourcePool, _ns1__CreateResourcePoolResponse& ns1__CreateResourcePoolResponse);

//gsoap ns1 service method-style: CreateVApp document
//gsoap ns1 service method-encoding: CreateVApp literal
//gsoap ns1 service method-action: CreateVApp urn:vim25/7.0.1.0
int __ns1__CreateVApp(ns1__CreateVAppRequestType* ns1__CreateVApp, _ns1__CreateVAppResponse& ns1__CreateVAppResponse);

//gsoap ns1 service method-style: RegisterChildVM_USCORETask document
//gsoap ns1 service method-encoding: RegisterChildVM_USCORETask literal
//gsoap ns1 service method-action: RegisterChildVM_USCORETask urn:vim25/7.0.1.0
int __ns1__RegisterChildVM_USCORETask(ns1__RegisterChildVMRequestType* ns1__RegisterChildVM_USCORETask, _ns1__RegisterChildVM_USCORETaskResponse& ns1__RegisterChildVM_USCORETaskResponse);

//gsoap ns1 service method-style: PowerOnVApp_USCORETask document
//gsoap ns1 service method-encoding: PowerOnVApp_USCORETask literal
//gsoap ns1 service method-action: PowerOnVApp_USCORETask urn:vim25/7.0.1.0
int __ns1__PowerOnVApp_USCORETask(ns1__PowerOnVAppRequestType* ns1__PowerOnVApp_USCORETask, _ns1__PowerOnVApp_USCORETaskResponse& ns1__PowerOnVApp_USCORETaskResponse);

//gsoap ns1 service method-style: PowerOffVApp_USCORETask document
//gsoap ns1 service method-encoding: PowerOffVApp_USCORETask literal
//gsoap ns1 service method-action: PowerOffVApp_USCORETask urn:vim25/7.0.1.0
int __ns1__PowerOffVApp_USCORETask(ns1__PowerOffVAppRequestType* ns1__PowerOffVApp_USCORETask, _ns1__PowerOffVApp_USCORETaskResponse& ns1__PowerOffVApp_USCORETaskResponse);

//gsoap ns1 service method-style: UpdateVAppConfig document
//gsoap ns1 service method-encoding: UpdateVAppConfig literal
//gsoap ns1 service method-action: UpdateVAppConfig urn:vim25/7.0.1.0
int __ns1__UpdateVAppConfig(ns1__UpdateVAppConfigRequestType* ns1__UpdateVAppConfig, _ns1__UpdateVAppConfigResponse& ns1__UpdateVAppConfigResponse);

//gsoap ns1 service method-style: HttpNfcLeaseProgress document
//gsoap ns1 service method-encoding: HttpNfcLeaseProgress literal
//gsoap ns1 service method-action: HttpNfcLeaseProgress urn:vim25/7.0.1.0
int __ns1__HttpNfcLeaseProgress(ns1__HttpNfcLeaseProgressRequestType* ns1__HttpNfcLeaseProgress, _ns1__HttpNfcLeaseProgressResponse& ns1__HttpNfcLeaseProgressResponse);

//gsoap ns1 service method-style: HttpNfcLeaseComplete document
//gsoap ns1 service method-encoding: HttpNfcLeaseComplete literal
//gsoap ns1 service method-action: HttpNfcLeaseComplete urn:vim25/7.0.1.0
int __ns1__HttpNfcLeaseComplete(ns1__HttpNfcLeaseCompleteRequestType* ns1__HttpNfcLeaseComplete, _ns1__HttpNfcLeaseCompleteResponse& ns1__HttpNfcLeaseCompleteResponse);

//gsoap ns1 service method-style: HttpNfcLeaseAbort document
//gsoap ns1 service method-encoding: HttpNfcLeaseAbort literal
//gsoap ns1 service method-action: HttpNfcLeaseAbort urn:vim25/7.0.1.0
int __ns1__HttpNfcLeaseAbort(ns1__HttpNfcLeaseAbortRequestType* ns1__HttpNfcLeaseAbort, _ns1__HttpNfcLeaseAbortResponse& ns1__HttpNfcLeaseAbortResponse);
