// The OVF manager's ImportSpec: what an OVF descriptor becomes on a host
// (soapcpp2 input, imported by vim25.h after the machine operations). Only
// the parameters the client sends and the members it reads are declared.

class ns1__OvfManagerCommonParams : public ns1__DynamicData {
 public:
  std::string locale 1;
  std::string deploymentOption 1;
};

class ns1__OvfCreateImportSpecParams : public ns1__OvfManagerCommonParams {
 public:
  std::string entityName 1;
};

class ns1__OvfCreateImportSpecResult : public ns1__DynamicData {
 public:
  ns1__ImportSpec* importSpec 0;
  std::vector<ns1__OvfFileItem*> fileItem 0;
  std::vector<ns1__LocalizedMethodFault*> warning 0;
  std::vector<ns1__LocalizedMethodFault*> error 0;
};

class ns1__CreateImportSpecRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string ovfDescriptor 1;
  ns1__ManagedObjectReference* resourcePool 1;
  ns1__ManagedObjectReference* datastore 1;
  ns1__OvfCreateImportSpecParams* cisp 1;
  struct soap* soap;
};

class _ns1__CreateImportSpecResponse {
 public:
  ns1__OvfCreateImportSpecResult* returnval 0;
  struct soap* soap;
};

//gsoap ns1 service method-style: CreateImportSpec document
//gsoap ns1 service method-encoding: CreateImportSpec literal
//gsoap ns1 service method-action: CreateImportSpec urn:vim25/7.0.1.0
int __ns1__CreateImportSpec(ns1__CreateImportSpecRequestType* ns1__CreateImportSpec,
                            _ns1__CreateImportSpecResponse& ns1__CreateImportSpecResponse);
