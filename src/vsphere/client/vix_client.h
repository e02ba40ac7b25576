#pragma once

// The client interfaces a connection hands out: what every client can do
// (VixBasicClient), the host client (VixClient) and the vCenter-only part
// (VixCentralizedClient). One object implements both of the latter and has
// one VixBasicClient part. Values read once (host facts, licences, the
// config target, the default placement) are kept for the client's life.
// Lists given to fill are replaced, not appended to.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vsphere/records/api_version.h"
#include "vsphere/records/client_records.h"
#include "vsphere/records/cluster_overrides.h"
#include "vsphere/records/host_records.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/records/network_records.h"
#include "vsphere/vapps/vix_vapp.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"
#include "vsphere/vm/templates/vm_creation_description.h"

namespace VirtualWareRaw {

class StorageBacking;
class VixDiskManager;
class VixNetwork;
class VixServiceSystem;
class VixStorage;
class VixStorageCluster;

class VixBasicClient {
 public:
  virtual ~VixBasicClient() = default;
  virtual bool IsVirtualCenter() = 0;
  // The SHA-1 thumbprint of the server's certificate.
  virtual std::string GetServerThumbprint() = 0;
  virtual const std::string& GetFullName() = 0;
  virtual const std::string& GetName() = 0;
  virtual const std::string& GetVendor() = 0;
  // "version build-build".
  virtual const std::string& GetVersion() = 0;
  virtual const VixApiVersion& GetApiVersion() = 0;
  // A host client: made from its physical NICs on first use. A vCenter
  // client: the vCenter's instance UUID, or empty.
  virtual const std::string& GetHostUuid() = 0;
  virtual std::string GetRootFolderId() = 0;
  // The machine view, brought up to date (waiting at most that many seconds
  // for a change), without the hosts and machines that are not usable.
  virtual void GetMachinesView(MachinesView& view, std::uint32_t waitSeconds) = 0;
  // Left as it was when the server lists no roles.
  virtual void GetRoles(RoleMap& roles) = 0;
  virtual void EnumHostResources(std::vector<HostResource>& hosts) = 0;

  // Resource pools and vApps; their errors pass on unchanged. A new pool
  // goes under the parent exactly as given.
  virtual std::unique_ptr<VixResourcePool> CreateResourcePool(const std::wstring& name, const std::string& parentId,
                                                              const ResourcePoolConfig& config) = 0;
  virtual std::unique_ptr<VixResourcePool> GetResourcePool(const std::string& id) = 0;
  // An empty folder or pool is the host's default; under a pool that is a
  // vApp or lies inside one the new vApp takes no folder.
  virtual std::unique_ptr<VixVApp> CreateVApp(const std::wstring& name, const std::string& folderId,
                                              const std::string& poolId, const VAppConfig& config) = 0;
  virtual std::unique_ptr<VixVApp> GetVApp(const std::string& id) = 0;
};

class VixClient : public virtual VixBasicClient {
 public:
  // The managed-object id of the host ("ha-host" on a standalone host).
  virtual const std::string& GetHostId() = 0;
  // The host's inventory name.
  virtual const std::string& GetResourceName() = 0;
  // A standard switch of the host, through its network system; 0x5300D5 or
  // 0x5300D6 on a refusal.
  virtual void AddVirtualSwitch(const std::string& name) = 0;
  virtual void RemoveVirtualSwitch(const std::string& name) = 0;
  // The ids of the host's datastores and datastore clusters, collected
  // afresh.
  virtual void EnumStorages(std::vector<std::string>& ids) = 0;
  // A copy of one of the last collection (collected on first use); 0x53007A
  // for an id not in it.
  virtual std::unique_ptr<VixStorage> GetStorageById(const std::string& id) = 0;
  virtual void EnumStorageClusters(std::vector<std::string>& ids) = 0;
  virtual std::unique_ptr<VixStorageCluster> GetStorageClusterById(const std::string& id) = 0;
  // The ids of the networks the host sees; none when the host does not say.
  virtual void EnumVirtualNetworks(std::vector<std::string>& networks) = 0;
  // 0x53007A when the network has no name.
  virtual std::unique_ptr<VixNetwork> GetVirtualNetworkById(const std::string& id) = 0;
  // The standard switches, then the distributed switches the host is part
  // of (with the host's uplinks); 0x53007A without network information.
  virtual void EnumVirtualSwitches(std::vector<VirtualSwitchInfo>& switches) = 0;
  // VMkernel adapters with an address and mask; physical NICs with a key.
  virtual void EnumVirtualNics(std::vector<VirtualNicInfo>& nics) = 0;
  virtual void EnumPhysicalNics(std::vector<PhysicalNicInfo>& nics) = 0;
  virtual std::int64_t GetMemoryMB() = 0;
  virtual std::int32_t GetCpusSocketsCount() = 0;
  virtual std::int32_t GetCpusThreadsCount() = 0;
  // From the host's CPUID values; 0x53007A when the host reports none.
  virtual void GetCpuInfo(CpuInfo& info) = 0;
  // Empty when the host does not say.
  virtual std::string GetManagementServerIp() = 0;
  // Own host connection state; 0x530001 when the server does not say.
  virtual std::int32_t GetConnectionState() = 0;
  // The server's time in the thread locale's short date and time.
  virtual std::wstring GetTickCount() = 0;
  // The keys of the host's licensed features; 0x530062 when the server has
  // no licence product name.
  virtual void GetLicensedFeatures(std::vector<std::string>& features) = 0;
  virtual void GetConfigTarget(ConfigTargetInfo& target) = 0;
  // A copy of the backing of the host's datastores, read on first use.
  virtual std::unique_ptr<StorageBacking> GetStorageBacking() = 0;
  // 0x53007A when the host has no service system.
  virtual std::unique_ptr<VixServiceSystem> GetServiceSystem() = 0;
  // 0x530021 when a vCenter does not list the host as usable.
  virtual const DefaultHostAttributes& GetDefaultHostAttributes() = 0;

  // Inventory changes. Each refusal is raised with the server's fault text
  // and the call's error as cause.
  // Destroys the machine and its files (repeated up to five times while the
  // server is busy); 0x53002E.
  virtual void DeleteVirtualMachine(const std::string& vmId) = 0;
  // 0x53002B.
  virtual void UnregisterVirtualMachine(const std::string& vmId) = 0;
  // Mounts the export as a datastore of that name and returns it, collected
  // afresh; 0x5300D7, or 0x53007A when the host then lists no such datastore.
  virtual std::unique_ptr<VixStorage> AddNFSDatastore(const std::string& name, const std::string& remoteHost,
                                                      const std::string& remotePath, bool readWrite) = 0;
  // 0x5300D8. The last collection of datastores is kept as it was.
  virtual void RemoveNFSDatastore(const std::string& id) = 0;
  // Datastore paths; an empty datacenter id sends no datacenter. 0x5300DB.
  virtual void MoveDatastoreFile(const std::string& sourceDatacenterId, const std::string& sourceName,
                                 const std::string& destinationDatacenterId, const std::string& destinationName,
                                 bool force) = 0;
  // The folder of the "/"-separated path under the parent, made where
  // missing; its id. Empty parts are skipped. 0x53007A when a look-up
  // fails, 0x530079 when a creation does.
  virtual std::string EnsureFolderExists(const std::string& parentFolderId, const std::string& path) = 0;
  // Adds the per-VM overrides to the cluster; nothing is sent for none.
  virtual void ReconfigureCluster(const std::string& clusterId, const std::vector<HaOverride>& ha,
                                  const std::vector<DrsOverride>& drs) = 0;
  // Copies disks in the host's default datacenter.
  virtual std::unique_ptr<VixDiskManager> GetDiskManager() = 0;
  // Through the client's lease keeper: no longer renewed, then released.
  virtual void ReleaseLease(const std::string& leaseId) = 0;

  // Virtual machines. The objects share the client's session and must not
  // outlive the client.
  // The machines of the host (all of them on a vCenter's own client), read
  // afresh in one request.
  virtual void EnumVirtualMachines(std::vector<VirtualMachine>& machines) = 0;
  // The object of the machine with that id; nothing is asked of the server.
  virtual std::shared_ptr<VixVirtualMachine> GetVirtualMachine(const std::string& id) = 0;
  // The machine whose BIOS (instance) UUID is the text, compared in lower
  // case; null when none is. A machine found once is answered from the
  // client's cache afterwards.
  virtual std::shared_ptr<VixVirtualMachine> FindVirtualMachineByUuid(const std::string& uuid) = 0;
  virtual std::shared_ptr<VixVirtualMachine> FindVirtualMachineByInstanceUuid(const std::string& uuid) = 0;
  // The machine the program runs in, by the BIOS UUID of the machine it runs
  // on; null when no machine of the inventory carries it.
  virtual std::shared_ptr<VixVirtualMachine> FindSelfVirtualMachine() = 0;
  // A machine to describe and then create on this host; nothing is sent
  // until it creates the machine. An empty folder or pool of the placement
  // is the host's default, and a pool inside a vApp takes no folder. Without
  // a datastore cluster the datastore name is looked up among the host's
  // clusters, so a cluster's name places the machine by storage DRS. Servers
  // before API 4 get the Windows Server 2008 kinds for Windows 7.
  virtual std::unique_ptr<VixVirtualMachineTemplate> CreateVirtualMachineTemplate(
      const VMCreationDescription& description) = 0;
  // The machine created through such a template, kept in the client's cache
  // by its id; the caller gets a copy. The creation's errors pass on.
  virtual std::shared_ptr<VixVirtualMachine> CreateVirtualMachine(const VMCreationDescription& description) = 0;
  // A machine to create from the ImportSpec the host makes of the OVF
  // descriptor for the placement's datastore and pool; the placement is
  // taken as given. 0x530106 when the host makes no machine of it.
  virtual std::unique_ptr<VixVirtualMachineTemplate> CreateVirtualMachineTemplateFromOvf(
      const std::string& ovfDescriptor, const VMPlacement& placement) = 0;
};

class VixCentralizedClient : public virtual VixBasicClient {
 public:
  // A field for every kind of object. 0x530095 when the name exists, else 0x530079.
  virtual void CreateCustomField(const std::string& name) = 0;
  // Removes the string fields of virtual machines (or of every kind) of
  // these names; 0x5300A0 on a refusal.
  virtual void RemoveCustomFields(const std::vector<std::string>& names) = 0;
  // The string fields of virtual machines (or of every kind).
  virtual void EnumCustomFields(std::vector<CustomField>& fields) = 0;
  // 0x53006F on a refusal.
  virtual void SetCustomValue(const std::string& vmId, const std::string& key, const std::string& value) = 0;
  // A client of one host of the vCenter, sharing the session and the machine view.
  virtual std::unique_ptr<VixClient> GetHostClient(const std::string& hostId) = 0;
};

}  // namespace VirtualWareRaw
