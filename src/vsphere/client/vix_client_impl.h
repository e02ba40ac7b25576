#pragma once

// The client class behind the client interfaces: a vCenter client, or a
// host client (standalone, or a host of a vCenter). Each operation takes the
// session from the provider once at its start. Cached facts are filled
// without a lock: one client serves one thread at a time (the machine view
// holder has a lock of its own).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vsphere/client/machines_view_holder.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/client/vix_connection.h"
#include "vsphere/leases/vix_lease_keeper.h"
#include "vsphere/records/server_records.h"
#include "vsphere/storage/storage_backing.h"
#include "vsphere/storage/vix_storage.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"

namespace VirtualWareRaw {

class VixClientImpl final : public VixClient, public VixCentralizedClient, public VixLeaseKeeperProvider {
 public:
  // A vCenter client; asserts that the session is one.
  explicit VixClientImpl(std::shared_ptr<VixSuppProvider> provider);
  // A host client; through a vCenter it reads the host's "config.product".
  // Without a holder it makes its own machine view.
  VixClientImpl(std::shared_ptr<VixSuppProvider> provider, std::string hostId,
                std::shared_ptr<MachinesViewUpdateHolder> holder = nullptr);

  bool IsVirtualCenter() override;
  std::string GetServerThumbprint() override;
  const std::string& GetFullName() override { return FullName; }
  const std::string& GetName() override { return Name; }
  const std::string& GetVendor() override { return Vendor; }
  const std::string& GetVersion() override { return version_; }
  const VixApiVersion& GetApiVersion() override { return ApiVersion; }
  const std::string& GetHostUuid() override;
  std::string GetRootFolderId() override;
  void GetMachinesView(MachinesView& view, std::uint32_t waitSeconds) override;
  void GetRoles(RoleMap& roles) override;
  void EnumHostResources(std::vector<HostResource>& hosts) override;
  std::unique_ptr<VixResourcePool> CreateResourcePool(const std::wstring& name, const std::string& parentId,
                                                      const ResourcePoolConfig& config) override;
  std::unique_ptr<VixResourcePool> GetResourcePool(const std::string& id) override;
  std::unique_ptr<VixVApp> CreateVApp(const std::wstring& name, const std::string& folderId,
                                      const std::string& poolId, const VAppConfig& config) override;
  std::unique_ptr<VixVApp> GetVApp(const std::string& id) override;

  const std::string& GetHostId() override { return HostId; }
  const std::string& GetResourceName() override;
  void AddVirtualSwitch(const std::string& name) override;
  void RemoveVirtualSwitch(const std::string& name) override;
  void EnumStorages(std::vector<std::string>& ids) override;
  std::unique_ptr<VixStorage> GetStorageById(const std::string& id) override;
  void EnumStorageClusters(std::vector<std::string>& ids) override;
  std::unique_ptr<VixStorageCluster> GetStorageClusterById(const std::string& id) override;
  void EnumVirtualNetworks(std::vector<std::string>& networks) override;
  std::unique_ptr<VixNetwork> GetVirtualNetworkById(const std::string& id) override;
  void EnumVirtualSwitches(std::vector<VirtualSwitchInfo>& switches) override;
  void EnumVirtualNics(std::vector<VirtualNicInfo>& nics) override;
  void EnumPhysicalNics(std::vector<PhysicalNicInfo>& nics) override;
  std::int64_t GetMemoryMB() override;
  std::int32_t GetCpusSocketsCount() override;
  std::int32_t GetCpusThreadsCount() override;
  void GetCpuInfo(CpuInfo& info) override;
  std::string GetManagementServerIp() override;
  std::int32_t GetConnectionState() override;
  std::wstring GetTickCount() override;
  void GetLicensedFeatures(std::vector<std::string>& features) override;
  void GetConfigTarget(ConfigTargetInfo& target) override;
  const DefaultHostAttributes& GetDefaultHostAttributes() override;
  std::unique_ptr<StorageBacking> GetStorageBacking() override;
  std::unique_ptr<VixServiceSystem> GetServiceSystem() override;
  void DeleteVirtualMachine(const std::string& vmId) override;
  void UnregisterVirtualMachine(const std::string& vmId) override;
  std::unique_ptr<VixStorage> AddNFSDatastore(const std::string& name, const std::string& remoteHost,
                                              const std::string& remotePath, bool readWrite) override;
  void RemoveNFSDatastore(const std::string& id) override;
  void MoveDatastoreFile(const std::string& sourceDatacenterId, const std::string& sourceName,
                         const std::string& destinationDatacenterId, const std::string& destinationName,
                         bool force) override;
  std::string EnsureFolderExists(const std::string& parentFolderId, const std::string& path) override;
  void ReconfigureCluster(const std::string& clusterId, const std::vector<HaOverride>& ha,
                          const std::vector<DrsOverride>& drs) override;
  std::unique_ptr<VixDiskManager> GetDiskManager() override;
  void ReleaseLease(const std::string& leaseId) override;
  void EnumVirtualMachines(std::vector<VirtualMachine>& machines) override;
  std::shared_ptr<VixVirtualMachine> GetVirtualMachine(const std::string& id) override;
  std::shared_ptr<VixVirtualMachine> FindVirtualMachineByUuid(const std::string& uuid) override;
  std::shared_ptr<VixVirtualMachine> FindVirtualMachineByInstanceUuid(const std::string& uuid) override;
  std::shared_ptr<VixVirtualMachine> FindSelfVirtualMachine() override;
  std::unique_ptr<VixVirtualMachineTemplate> CreateVirtualMachineTemplate(
      const VMCreationDescription& description) override;
  std::shared_ptr<VixVirtualMachine> CreateVirtualMachine(const VMCreationDescription& description) override;
  std::unique_ptr<VixVirtualMachineTemplate> CreateVirtualMachineTemplateFromOvf(
      const std::string& ovfDescriptor, const VMPlacement& placement) override;
  // The configuration of the machine the host imports from the OVF
  // descriptor onto that datastore and pool, with the files to upload. It
  // keeps a session clone of its own, whose reply it points into, so it
  // outlives the client's later operations. 0x530106 with the host's error
  // as cause when it makes none.
  std::unique_ptr<VixVMConfigSpec> CreateImportSpec(const std::string& ovfDescriptor, const std::string& datastoreId,
                                                    const std::string& resourcePoolId);
  // Made on first request from the client's session provider.
  std::shared_ptr<VixLeaseKeeper> GetLeaseKeeper() override;
  // The first datastore cluster of the last collection with exactly that
  // name (collected on first use); none when there is no such cluster.
  std::unique_ptr<VixStorageCluster> FindStorageClusterByName(const std::string& name);

  void CreateCustomField(const std::string& name) override;
  void RemoveCustomFields(const std::vector<std::string>& names) override;
  void EnumCustomFields(std::vector<CustomField>& fields) override;
  void SetCustomValue(const std::string& vmId, const std::string& key, const std::string& value) override;
  std::unique_ptr<VixClient> GetHostClient(const std::string& hostId) override;

 private:
  void SetServerInfo(const ServerAbout& about);
  std::string QueryResourceName(VixSupp& supp);
  std::string QueryHostUuid(VixSupp& supp);
  ConfigTargetInfo QueryConfigTarget(VixSupp& supp);
  std::shared_ptr<VixVirtualMachineEx> MakeVirtualMachine(const std::string& id);
  // A copy of the first cached machine, in id order, whose (instance) UUID
  // is the lower-cased text; null when none is.
  std::shared_ptr<VixVirtualMachine> FindCachedVirtualMachine(const std::string& uuid, bool instance);
  std::shared_ptr<VixVirtualMachine> FindVirtualMachine(const std::string& uuid, bool instance);
  // (folder id, resource pool id) of the host's defaults.
  std::pair<std::string, std::string> GetDefaultPlacement();
  // The pair with empty ids taken from the defaults; no folder for a pool
  // that is a vApp or lies inside one.
  std::pair<std::string, std::string> ResolvePlacement(const std::string& folderId, const std::string& resourcePoolId);
  // The held collection; collected when there is none or on refresh.
  const StorageCollection& GetStorages(bool refresh);

  std::shared_ptr<VixSuppProvider> provider_;
  std::string HostId;
  std::string FullName;
  std::string Name;
  std::string Vendor;
  std::string version_;
  VixApiVersion ApiVersion;
  bool HasLicenseProductName = false;
  std::string HostUuid;
  std::string ResourceName;
  std::vector<std::string> LicensedFeatures;
  std::optional<DefaultHostAttributes> DefaultAttributes;
  std::optional<ConfigTargetInfo> ConfigTarget;
  std::shared_ptr<MachinesViewUpdateHolder> holder_;
  std::unique_ptr<StorageCollection> Storages;
  std::unique_ptr<StorageBackingEx> Backing;
  std::shared_ptr<VixLeaseKeeper> LeaseKeeper;
  // Machines found by UUID, by id; never emptied.
  std::map<std::string, std::shared_ptr<VixVirtualMachineEx>> machines_;
};

// Major, minor and patch of about.apiVersion: a number, a separator, a
// number, a separator, a number; a separator other than "." zeroes the rest.
VixApiVersion ParseApiVersion(const std::string& text);

}  // namespace VirtualWareRaw
