// The questions a reader of a machine's disks asks about their contents:
// which areas changed since a change id (changed block tracking), and the
// geometry of a disk file.

class ns1__DiskChangeExtent : public ns1__DynamicData {
 public:
  LONG64 start 1;
  LONG64 length 1;
};

class ns1__DiskChangeInfo : public ns1__DynamicData {
 public:
  LONG64 startOffset 1;
  LONG64 length 1;
  std::vector<ns1__DiskChangeExtent*> changedArea 0;
};

class ns1__QueryChangedDiskAreasRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  ns1__ManagedObjectReference* snapshot 0;
  int deviceKey 1;
  LONG64 startOffset 1;
  std::string changeId 1;
  struct soap* soap;
};

class _ns1__QueryChangedDiskAreasResponse {
 public:
  ns1__DiskChangeInfo* returnval 1;
  struct soap* soap;
};

class ns1__HostDiskDimensionsChs : public ns1__DynamicData {
 public:
  LONG64 cylinder 1;
  int head 1;
  int sector 1;
};

class ns1__QueryVirtualDiskGeometryRequestType {
 public:
  ns1__ManagedObjectReference* _USCOREthis 1;
  std::string name 1;
  ns1__ManagedObjectReference* datacenter 0;
  struct soap* soap;
};

class _ns1__QueryVirtualDiskGeometryResponse {
 public:
  ns1__HostDiskDimensionsChs* returnval 1;
  struct soap* soap;
};

//gsoap ns1 service method-style: QueryChangedDiskAreas document
//gsoap ns1 service method-encoding: QueryChangedDiskAreas literal
//gsoap ns1 service method-action: QueryChangedDiskAreas urn:vim25/7.0.1.0
int __ns1__QueryChangedDiskAreas(ns1__QueryChangedDiskAreasRequestType* ns1__QueryChangedDiskAreas,
                                 _ns1__QueryChangedDiskAreasResponse& ns1__QueryChangedDiskAreasResponse);

//gsoap ns1 service method-style: QueryVirtualDiskGeometry document
//gsoap ns1 service method-encoding: QueryVirtualDiskGeometry literal
//gsoap ns1 service method-action: QueryVirtualDiskGeometry urn:vim25/7.0.1.0
int __ns1__QueryVirtualDiskGeometry(ns1__QueryVirtualDiskGeometryRequestType* ns1__QueryVirtualDiskGeometry,
                                    _ns1__QueryVirtualDiskGeometryResponse& ns1__QueryVirtualDiskGeometryResponse);
