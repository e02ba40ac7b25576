// Disk-manager leases of a host's block-list service and the block map of a
// snapshot's disk file read under them (soapcpp2 input, imported by vim25.h
// after the common types). Only the members the program reads are declared;
// the others are skipped on input.

class ns1__HostDiskManagerLeaseInfo : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* lease 0;
  int* leaseTimeout 0;
};

class ns1__HostDiskBlockInfoExtent : public ns1__DynamicData {
 public:
  LONG64 logicalStart 1;
  LONG64 physicalStart 1;
  LONG64 length 1;
  bool readOnly 0;
  bool lazyZero 0;
};

class ns1__HostDiskBlockInfoMapping : public ns1__DynamicData {
 public:
  std::string element 1;
  std::vector<ns1__HostDiskBlockInfoExtent*> extent 0;
};

class ns1__HostDiskBlockInfo : public ns1__DynamicData {
 public:
  std::vector<ns1__HostDiskBlockInfoMapping*> map 0;
  LONG64 size 1;
  LONG64 granularity 1;
  int minBlockSize 0;
  LONG64 provisionBlockSize 0;
  LONG64 mapStart 1;
  LONG64 mapLength 1;
};

class ns1__AcquireLeaseRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__ManagedObjectReference* snapshot 1;
  std::string diskPath 1;
  struct soap* soap;
};

class _ns1__AcquireLeaseResponse {
 public:
  ns1__HostDiskManagerLeaseInfo* returnval 0;
  struct soap* soap;
};

class ns1__LeaseMapDiskRegionRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  LONG64 mapStart 1;
  LONG64 mapLength 1;
  struct soap* soap;
};

class _ns1__LeaseMapDiskRegionResponse {
 public:
  ns1__HostDiskBlockInfo* returnval 0;
  struct soap* soap;
};

//gsoap ns1 service method-style: AcquireLease document
//gsoap ns1 service method-encoding: AcquireLease literal
//gsoap ns1 service method-action: AcquireLease urn:vim25/5.0
int __ns1__AcquireLease(ns1__AcquireLeaseRequestType* ns1__AcquireLease, _ns1__AcquireLeaseResponse& ns1__AcquireLeaseResponse);

//gsoap ns1 service method-style: LeaseMapDiskRegion document
//gsoap ns1 service method-encoding: LeaseMapDiskRegion literal
//gsoap ns1 service method-action: LeaseMapDiskRegion urn:vim25/5.0
int __ns1__LeaseMapDiskRegion(ns1__LeaseMapDiskRegionRequestType* ns1__LeaseMapDiskRegion, _ns1__LeaseMapDiskRegionResponse& ns1__LeaseMapDiskRegionResponse);
