// vim25 host and datastore records the client converts into its own
// (soapcpp2 input, imported by vim25.h): CPUID values, network information
// and datastore summaries. Only the members read are declared.

// One CPUID leaf; registers as 32 binary digits grouped by ":".
class ns1__HostCpuIdInfo : public ns1__DynamicData {
 public:
  int level 1;
  std::string* vendor 0;
  std::string* eax 0;
  std::string* ebx 0;
  std::string* ecx 0;
  std::string* edx 0;
};

// "hardware.cpuFeature".
class ns1__ArrayOfHostCpuIdInfo : public xsd__anyType {
 public:
  std::vector<ns1__HostCpuIdInfo*> HostCpuIdInfo 0;
};

class ns1__HostIpConfig : public ns1__DynamicData {
 public:
  bool dhcp 1;
  std::string* ipAddress 0;
  std::string* subnetMask 0;
};

class ns1__PhysicalNicLinkInfo : public ns1__DynamicData {
 public:
  int speedMb 1;
  bool duplex 1;
};

class ns1__PhysicalNicSpec : public ns1__DynamicData {
 public:
  ns1__HostIpConfig* ip 0;
  ns1__PhysicalNicLinkInfo* linkSpeed 0;
};

class ns1__PhysicalNic : public ns1__DynamicData {
 public:
  std::string* key 0;
  std::string device 1;
  std::string pci 1;
  std::string* driver 0;
  ns1__PhysicalNicLinkInfo* linkSpeed 0;
  ns1__PhysicalNicSpec* spec 0;
  std::string mac 1;
};

// "config.network.pnic".
class ns1__ArrayOfPhysicalNic : public xsd__anyType {
 public:
  std::vector<ns1__PhysicalNic*> PhysicalNic 0;
};

class ns1__HostVirtualNicSpec : public ns1__DynamicData {
 public:
  ns1__HostIpConfig* ip 0;
  std::string* mac 0;
  ns1__DistributedVirtualSwitchPortConnection* distributedVirtualPort 0;
  std::string* portgroup 0;
};

class ns1__HostVirtualNic : public ns1__DynamicData {
 public:
  std::string device 1;
  std::string key 1;
  std::string portgroup 1;
  ns1__HostVirtualNicSpec* spec 0;
  std::string* port 0;
};

class ns1__HostPortGroupPort : public ns1__DynamicData {
 public:
  std::string* key 0;
  std::vector<std::string> mac 0;
  std::string type 1;
};

class ns1__HostPortGroupSpec : public ns1__DynamicData {
 public:
  std::string name 1;
  int vlanId 1;
  std::string vswitchName 1;
};

class ns1__HostPortGroup : public ns1__DynamicData {
 public:
  std::string* key 0;
  std::vector<ns1__HostPortGroupPort*> port 0;
  std::string* vswitch 0;
  ns1__HostPortGroupSpec* spec 0;
};

// A standard switch; its port groups and NICs are named by key.
class ns1__HostVirtualSwitch : public ns1__DynamicData {
 public:
  std::string name 1;
  std::string key 1;
  std::vector<std::string> portgroup 0;
  std::vector<std::string> pnic 0;
};

// The host's part of a distributed switch.
class ns1__HostProxySwitch : public ns1__DynamicData {
 public:
  std::string dvsUuid 1;
  std::string dvsName 1;
  std::string key 1;
  std::vector<std::string> pnic 0;
};

// "config.network".
class ns1__HostNetworkInfo : public ns1__DynamicData {
 public:
  std::vector<ns1__HostVirtualSwitch*> vswitch 0;
  std::vector<ns1__HostProxySwitch*> proxySwitch 0;
  std::vector<ns1__HostPortGroup*> portgroup 0;
  std::vector<ns1__PhysicalNic*> pnic 0;
  std::vector<ns1__HostVirtualNic*> vnic 0;
};

// A datastore's "summary".
class ns1__DatastoreSummary : public ns1__DynamicData {
 public:
  ns1__ManagedObjectReference* datastore 0;
  std::string name 1;
  std::string url 1;
  LONG64 capacity 1;
  LONG64 freeSpace 1;
  LONG64* uncommitted 0;
  bool accessible 1;
  bool* multipleHostAccess 0;
  std::string type 1;
  std::string* maintenanceMode 0;  // DatastoreSummaryMaintenanceModeState
};
