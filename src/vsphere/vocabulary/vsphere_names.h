#pragma once

// vSphere names the layer sends and compares: managed-object types, property
// paths and a few enumeration texts, each defined once. Comparisons with
// received names are exact and case-sensitive ("ComputeResource" and
// "ClusterComputeResource" are distinct types). A text that serves several
// kinds of object ("host", "vm", "info") has a constant in each.

// Properties of a compute resource.
namespace VirtualWareRaw::ComputeResourceNames {
inline constexpr char kHost[] = "host";
inline constexpr char kResourcePool[] = "resourcePool";
}  // namespace VirtualWareRaw::ComputeResourceNames

// Properties of a datacenter.
namespace VirtualWareRaw::DatacenterNames {
inline constexpr char kHostFolder[] = "hostFolder";
inline constexpr char kNetworkFolder[] = "networkFolder";
inline constexpr char kVmFolder[] = "vmFolder";
}  // namespace VirtualWareRaw::DatacenterNames

// Properties of a datastore and a datastore cluster.
namespace VirtualWareRaw::DatastoreNames {
inline constexpr char kBrowser[] = "browser";
inline constexpr char kPodStorageDrsEnabled[] = "podStorageDrsEntry.storageDrsConfig.podConfig.enabled";
inline constexpr char kHost[] = "host";
inline constexpr char kInfo[] = "info";
inline constexpr char kSummary[] = "summary";
}  // namespace VirtualWareRaw::DatastoreNames

// Virtual-disk modes.
namespace VirtualWareRaw::DiskModeNames {
inline constexpr char kIndependentNonpersistent[] = "independent_nonpersistent";
inline constexpr char kIndependentPersistent[] = "independent_persistent";
inline constexpr char kNonpersistent[] = "nonpersistent";
inline constexpr char kPersistent[] = "persistent";
}  // namespace VirtualWareRaw::DiskModeNames

// Properties of a distributed switch and its port groups.
namespace VirtualWareRaw::DistributedSwitchNames {
inline constexpr char kConfigDistributedVirtualSwitch[] = "config.distributedVirtualSwitch";
inline constexpr char kConfigUplinkPortgroup[] = "config.uplinkPortgroup";
}  // namespace VirtualWareRaw::DistributedSwitchNames

// Properties of a folder.
namespace VirtualWareRaw::FolderNames {
inline constexpr char kChildEntity[] = "childEntity";
inline constexpr char kChildType[] = "childType";
}  // namespace VirtualWareRaw::FolderNames

// Properties of the guest operations manager.
namespace VirtualWareRaw::GuestOperationsNames {
inline constexpr char kAuthManager[] = "authManager";
inline constexpr char kFileManager[] = "fileManager";
inline constexpr char kGuestOperationsManager[] = "guestOperationsManager";
inline constexpr char kProcessManager[] = "processManager";
}  // namespace VirtualWareRaw::GuestOperationsNames

// Properties of a host.
namespace VirtualWareRaw::HostNames {
inline constexpr char kHardwareCpuFeature[] = "hardware.cpuFeature";
inline constexpr char kHardwareCpuInfoNumCpuPackages[] = "hardware.cpuInfo.numCpuPackages";
inline constexpr char kHardwareCpuInfoNumCpuThreads[] = "hardware.cpuInfo.numCpuThreads";
inline constexpr char kDatastore[] = "datastore";
inline constexpr char kRuntimeInMaintenanceMode[] = "runtime.inMaintenanceMode";
inline constexpr char kSummaryManagementServerIp[] = "summary.managementServerIp";
inline constexpr char kHardwareMemorySize[] = "hardware.memorySize";
inline constexpr char kNetwork[] = "network";
inline constexpr char kConfigNetworkPnic[] = "config.network.pnic";
inline constexpr char kConfigNetwork[] = "config.network";
inline constexpr char kConfigProduct[] = "config.product";
inline constexpr char kRuntimeConnectionState[] = "runtime.connectionState";
inline constexpr char kConfigManagerStorageSystem[] = "configManager.storageSystem";
inline constexpr char kVm[] = "vm";
}  // namespace VirtualWareRaw::HostNames

// Properties of the licence manager.
namespace VirtualWareRaw::LicenseNames {
inline constexpr char kLicenseAssignmentManager[] = "licenseAssignmentManager";
inline constexpr char kLicenses[] = "licenses";
}  // namespace VirtualWareRaw::LicenseNames

// Properties of a task.
namespace VirtualWareRaw::TaskNames {
inline constexpr char kError[] = "error";
inline constexpr char kInfo[] = "info";
inline constexpr char kState[] = "state";
}  // namespace VirtualWareRaw::TaskNames

// Properties of an HTTP NFC lease.
namespace VirtualWareRaw::HttpNfcLeaseNames {
inline constexpr char kError[] = "error";
inline constexpr char kInfo[] = "info";
inline constexpr char kState[] = "state";
}  // namespace VirtualWareRaw::HttpNfcLeaseNames

// Properties of several types.
namespace VirtualWareRaw::CommonNames {
inline constexpr char kDisabledMethod[] = "disabledMethod";
inline constexpr char kEffectiveRole[] = "effectiveRole";
inline constexpr char kEnvironmentBrowser[] = "environmentBrowser";
inline constexpr char kName[] = "name";
inline constexpr char kOwner[] = "owner";
inline constexpr char kParent[] = "parent";
inline constexpr char kParentFolder[] = "parentFolder";
inline constexpr char kUuid[] = "uuid";
}  // namespace VirtualWareRaw::CommonNames

// Custom fields and roles.
namespace VirtualWareRaw::CustomFieldNames {
inline constexpr char kAvailableField[] = "availableField";
inline constexpr char kField[] = "field";
inline constexpr char kRoleList[] = "roleList";
}  // namespace VirtualWareRaw::CustomFieldNames

// Compatibility modes of raw disk mappings.
namespace VirtualWareRaw::RawDiskModeNames {
inline constexpr char kPhysicalMode[] = "physicalMode";
inline constexpr char kVirtualMode[] = "virtualMode";
}  // namespace VirtualWareRaw::RawDiskModeNames

// Properties of a resource pool.
namespace VirtualWareRaw::ResourcePoolNames {
inline constexpr char kResourcePool[] = "resourcePool";
inline constexpr char kVm[] = "vm";
}  // namespace VirtualWareRaw::ResourcePoolNames

// Properties of a host service system.
namespace VirtualWareRaw::HostServiceNames {
inline constexpr char kServiceInfo[] = "serviceInfo";
}  // namespace VirtualWareRaw::HostServiceNames

// The fixed reference value of the service instance.
namespace VirtualWareRaw::ServiceInstanceNames {
inline constexpr char kServiceInstance[] = "ServiceInstance";
}  // namespace VirtualWareRaw::ServiceInstanceNames

// Properties of a host storage system.
namespace VirtualWareRaw::HostStorageNames {
inline constexpr char kStorageDeviceInfo[] = "storageDeviceInfo";
inline constexpr char kFileSystemVolumeInfo[] = "fileSystemVolumeInfo";
}  // namespace VirtualWareRaw::HostStorageNames

// Managed-object types.
namespace VirtualWareRaw::TypeNames {
inline constexpr char kClusterComputeResource[] = "ClusterComputeResource";
inline constexpr char kComputeResource[] = "ComputeResource";
inline constexpr char kDatacenter[] = "Datacenter";
inline constexpr char kDatastore[] = "Datastore";
inline constexpr char kStoragePod[] = "StoragePod";
inline constexpr char kDistributedVirtualSwitch[] = "DistributedVirtualSwitch";
inline constexpr char kDistributedVirtualPortgroup[] = "DistributedVirtualPortgroup";
inline constexpr char kFolder[] = "Folder";
inline constexpr char kHostDiskManager[] = "HostDiskManager";
inline constexpr char kHostDiskManagerLease[] = "HostDiskManagerLease";
inline constexpr char kHostStorageSystem[] = "HostStorageSystem";
inline constexpr char kHostSystem[] = "HostSystem";
inline constexpr char kNetwork[] = "Network";
inline constexpr char kHttpNfcLease[] = "HttpNfcLease";
inline constexpr char kLicenseAssignmentManager[] = "LicenseAssignmentManager";
inline constexpr char kPropertyFilter[] = "PropertyFilter";
inline constexpr char kResourcePool[] = "ResourcePool";
inline constexpr char kServiceInstance[] = "ServiceInstance";
inline constexpr char kVirtualMachineSnapshot[] = "VirtualMachineSnapshot";
inline constexpr char kVirtualMachine[] = "VirtualMachine";
inline constexpr char kVirtualApp[] = "VirtualApp";
inline constexpr char kVmwareDistributedVirtualSwitch[] = "VmwareDistributedVirtualSwitch";
}  // namespace VirtualWareRaw::TypeNames

// The managers of a host.
namespace VirtualWareRaw::HostManagerNames {
inline constexpr char kConfigManagerDatastoreSystem[] = "configManager.datastoreSystem";
inline constexpr char kConfigManagerNetworkSystem[] = "configManager.networkSystem";
inline constexpr char kConfigManagerServiceSystem[] = "configManager.serviceSystem";
}  // namespace VirtualWareRaw::HostManagerNames

// Properties of a vApp.
namespace VirtualWareRaw::VAppNames {
inline constexpr char kVAppConfig[] = "vAppConfig";
inline constexpr char kConfig[] = "config";
}  // namespace VirtualWareRaw::VAppNames

// Properties of a virtual machine. "disk.EnableUUID" is the key of an
// extraConfig option, not a property path; "value" holds the custom field
// values.
namespace VirtualWareRaw::VirtualMachineNames {
inline constexpr char kAvailableField[] = "availableField";
inline constexpr char kConfigAnnotation[] = "config.annotation";
inline constexpr char kConfigUuid[] = "config.uuid";
inline constexpr char kConfigChangeTrackingEnabled[] = "config.changeTrackingEnabled";
inline constexpr char kSummaryStorageCommitted[] = "summary.storage.committed";
inline constexpr char kConfigFilesVmPathName[] = "config.files.vmPathName";
inline constexpr char kSummaryRuntimeConnectionState[] = "summary.runtime.connectionState";
inline constexpr char kSnapshotCurrentSnapshot[] = "snapshot.currentSnapshot";
inline constexpr char kValue[] = "value";
inline constexpr char kDatastore[] = "datastore";
inline constexpr char kConfigDatastoreUrl[] = "config.datastoreUrl";
inline constexpr char kDiskEnableUUID[] = "disk.EnableUUID";
inline constexpr char kGuestHostName[] = "guest.hostName";
inline constexpr char kConfigBootOptionsEfiSecureBootEnabled[] = "config.bootOptions.efiSecureBootEnabled";
inline constexpr char kConfigExtraConfig[] = "config.extraConfig";
inline constexpr char kConfigFtInfo[] = "config.ftInfo";
inline constexpr char kConfigFlagsFaultToleranceType[] = "config.flags.faultToleranceType";
inline constexpr char kConfigFirmware[] = "config.firmware";
inline constexpr char kConfigGuestId[] = "config.guestId";
inline constexpr char kConfigGuestFullName[] = "config.guestFullName";
inline constexpr char kGuestNet[] = "guest.net";
inline constexpr char kConfigHardwareDevice[] = "config.hardware.device";
inline constexpr char kRuntimeHost[] = "runtime.host";
inline constexpr char kConfigInstanceUuid[] = "config.instanceUuid";
inline constexpr char kGuestIpAddress[] = "guest.ipAddress";
inline constexpr char kLayoutExFile[] = "layoutEx.file";
inline constexpr char kConfigFilesLogDirectory[] = "config.files.logDirectory";
inline constexpr char kConfigHardwareMemoryMB[] = "config.hardware.memoryMB";
inline constexpr char kConfigName[] = "config.name";
inline constexpr char kRuntimePowerState[] = "runtime.powerState";
inline constexpr char kConfigHardwareNumCPU[] = "config.hardware.numCPU";
inline constexpr char kConfigHardwareNumCoresPerSocket[] = "config.hardware.numCoresPerSocket";
inline constexpr char kResourcePool[] = "resourcePool";
inline constexpr char kSnapshotRootSnapshotList[] = "snapshot.rootSnapshotList";
inline constexpr char kConfigFilesSuspendDirectory[] = "config.files.suspendDirectory";
inline constexpr char kConfigTemplate[] = "config.template";
inline constexpr char kGuestToolsStatus[] = "guest.toolsStatus";
inline constexpr char kSummaryStorageUncommitted[] = "summary.storage.uncommitted";
inline constexpr char kConfigVersion[] = "config.version";
inline constexpr char kConfigFilesSnapshotDirectory[] = "config.files.snapshotDirectory";
inline constexpr char kParentFolder[] = "parentFolder";
}  // namespace VirtualWareRaw::VirtualMachineNames
