/*
 * Gives code compile-time wide-string names for reading and writing properties of virtualization
 * objects. Each constant is an inline constexpr std::wstring_view over a string literal, so many
 * translation units can include the header without clashing definitions, and the characters it
 * points to last as long as the program. There are no functions, no mutable state and no
 * initialization order to respect: a caller picks the namespace of its object and uses the
 * constant. Equal texts in two namespaces are separate literals that nothing ties together, so an
 * edit to one leaves the other as it was.
 */
#pragma once

// Property keys of virtualization objects, independent of any one platform:
// servers and hosts, inventory containers, vApps and pools, datastores,
// machines and their devices, snapshots, key pairs and metadata. One
// namespace per kind of object, because a text may name a key of several
// kinds ("Type" is a key-pair, SCSI-controller and USB-controller key):
// code names a key by its kind, never by its text. Texts are exact and
// case-sensitive ("IpAddress" of a network adapter, "IPAddress" of a
// machine).

#include <string_view>

// Notarization and forensic data.
namespace VirtualWareRaw::NotaryKeys {
// A folder name, with backslashes as separators.
inline constexpr std::wstring_view ForensicDataFolder = L"Quorbel\\Halvern Guard\\Forensic data";
// From here on the group holds keys. The folder constant above it is a path, so it belongs in path
// building and not in a property lookup, although both have the same type and the compiler can't
// tell them apart.
inline constexpr std::wstring_view NotaryCertificateInfo = L"NotaryCertificateInfo";
inline constexpr std::wstring_view ItemHash = L"ItemHash";
// In a Merkle proof, an item's hash is combined with one sibling hash per tree level until the
// root is reached, and the result is compared with the known root. A full binary tree of 8 items,
// for example, has 3 levels to climb and so needs 3 siblings.
inline constexpr std::wstring_view MerkleRoot = L"MerkleRoot";
inline constexpr std::wstring_view MerkleSiblingHash = L"MerkleSiblingHash";
// The plural differs from the key above: "MerkleSiblingsCount" is not "MerkleSiblingHash" with
// another ending, so neither text can be derived from the other by swapping the last word.
inline constexpr std::wstring_view MerkleSiblingsCount = L"MerkleSiblingsCount";
}  // namespace VirtualWareRaw::NotaryKeys

// General object keys.
namespace VirtualWareRaw::ObjectKeys {
inline constexpr std::wstring_view ObjectType = L"ObjectType";
// A lookup must compare the whole text, not a part of it. "ID" is also the tail of "InternalID",
// "NativeID" and "ImageID", so a suffix or substring search for it would hit those keys too.
inline constexpr std::wstring_view ID = L"ID";
inline constexpr std::wstring_view InternalID = L"InternalID";
inline constexpr std::wstring_view NativeID = L"NativeID";
// KeyPairKeys::Name has the same text. Code that pulls in both namespaces with using-directives
// and then writes plain Name doesn't compile, because the lookup is ambiguous; qualify the
// constant instead. Compare with ==, which looks at the characters, and not by data(), since equal
// literals need not share an address.
inline constexpr std::wstring_view Name = L"Name";
inline constexpr std::wstring_view Value = L"Value";
inline constexpr std::wstring_view Description = L"Description";
inline constexpr std::wstring_view DisplayName = L"DisplayName";
inline constexpr std::wstring_view Index = L"Index";
inline constexpr std::wstring_view FileName = L"FileName";
inline constexpr std::wstring_view DeviceName = L"DeviceName";
inline constexpr std::wstring_view Connected = L"Connected";
inline constexpr std::wstring_view Address = L"Address";
inline constexpr std::wstring_view Login = L"Login";
// The constant is the key, not a password. Two more keys are named for passwords:
// "VideoConsolePassword" and "VmContextDomainServerPass". Code that treats such values specially
// by key has to list all three, because a search for the text "Password" finds the first two but
// misses the one that ends in "Pass".
inline constexpr std::wstring_view Password = L"Password";
inline constexpr std::wstring_view Vendor = L"Vendor";
// VirtualMachineKeys repeats this text, as it does "Annotation" below. In a flat set of properties
// that mixes both kinds of object, the two would be one key, and the later write could replace the
// earlier one.
inline constexpr std::wstring_view Version = L"Version";
inline constexpr std::wstring_view UUID = L"UUID";
// Written with "UUID" in capitals, like the plain key above and "VirtualInfrastructureUUID",
// whereas the network adapter's "DvsUuid" uses mixed case. A text assembled from a prefix and a
// fixed "UUID" would therefore miss the adapter's key.
inline constexpr std::wstring_view BiosUUID = L"BiosUUID";
inline constexpr std::wstring_view AutoAssign = L"AutoAssign";
inline constexpr std::wstring_view Annotation = L"Annotation";
inline constexpr std::wstring_view IsCluster = L"IsCluster";
inline constexpr std::wstring_view IsVApp = L"IsVApp";
inline constexpr std::wstring_view VirtualInfrastructureUUID = L"VirtualInfrastructureUUID";
inline constexpr std::wstring_view VirtualInfrastructureName = L"VirtualInfrastructureName";
inline constexpr std::wstring_view CurrentTime = L"CurrentTime";
inline constexpr std::wstring_view InventoryFolders = L"InventoryFolders";
inline constexpr std::wstring_view InventoryVms = L"InventoryVms";
inline constexpr std::wstring_view VirtualDiskManager = L"VirtualDiskManager";
inline constexpr std::wstring_view Services = L"Services";
inline constexpr std::wstring_view VirtualEngine = L"VirtualEngine";
inline constexpr std::wstring_view AvailabilityZone = L"AvailabilityZone";
inline constexpr std::wstring_view ImageID = L"ImageID";
inline constexpr std::wstring_view Available = L"Available";
}  // namespace VirtualWareRaw::ObjectKeys

// Inventory, host and platform keys.
namespace VirtualWareRaw::InventoryKeys {
inline constexpr std::wstring_view ParentID = L"ParentID";
inline constexpr std::wstring_view DatacenterVMFolder = L"DatacenterVMFolder";
inline constexpr std::wstring_view ConnectOnDemand = L"ConnectOnDemand";
inline constexpr std::wstring_view Resource = L"Resource";
inline constexpr std::wstring_view ResourceName = L"ResourceName";
inline constexpr std::wstring_view ManagedHost = L"ManagedHost";
inline constexpr std::wstring_view VmsID = L"VmsID";
inline constexpr std::wstring_view SupportedFirmwareTypes = L"SupportedFirmwareTypes";
inline constexpr std::wstring_view ManagementServerIP = L"ManagementServerIP";
inline constexpr std::wstring_view IsVirtualCenter = L"IsVirtualCenter";
inline constexpr std::wstring_view CpuSockets = L"CpuSockets";
inline constexpr std::wstring_view CpuVendor = L"CpuVendor";
inline constexpr std::wstring_view CpuArchitecture = L"CpuArchitecture";
inline constexpr std::wstring_view CpuFamily = L"CpuFamily";
inline constexpr std::wstring_view CpuModel = L"CpuModel";
inline constexpr std::wstring_view ServerHDDStorage = L"ServerHDDStorage";
inline constexpr std::wstring_view ServerVMStorage = L"ServerVMStorage";
inline constexpr std::wstring_view ServerOperational = L"ServerOperational";
inline constexpr std::wstring_view ServerRegion = L"ServerRegion";
inline constexpr std::wstring_view VmDynamicMemoryEnabled = L"VmDynamicMemoryEnabled";
inline constexpr std::wstring_view ProjectName = L"ProjectName";
inline constexpr std::wstring_view ProjectDomainName = L"ProjectDomainName";
inline constexpr std::wstring_view ProjectID = L"ProjectID";
inline constexpr std::wstring_view CurrentVMCheckpointID = L"CurrentVMCheckpointID";
inline constexpr std::wstring_view PreviousVMCheckpointID = L"PreviousVMCheckpointID";
inline constexpr std::wstring_view ParentDomainID = L"ParentDomainID";
inline constexpr std::wstring_view InventoryProjects = L"InventoryProjects";
inline constexpr std::wstring_view FlavorID = L"FlavorID";
inline constexpr std::wstring_view StoragePolicyID = L"StoragePolicyID";
inline constexpr std::wstring_view FolderID = L"FolderID";
inline constexpr std::wstring_view VirtualCenter = L"VirtualCenter";
inline constexpr std::wstring_view VirtualDatacenter = L"VirtualDatacenter";
inline constexpr std::wstring_view VirtualFolder = L"VirtualFolder";
inline constexpr std::wstring_view Cluster = L"Cluster";
inline constexpr std::wstring_view HostObject = L"HostObject";
// Ends in "Id", while most neighbours here, such as "FolderID" and "ProjectID", end in "ID".
// NetworkAdapterKeys defines the same text again, so a change of spelling has to be made in both
// places to keep them equal.
inline constexpr std::wstring_view NetworkId = L"NetworkId";
// The enum class VirtualWareRaw::OptimizedFor in virtualization_kinds.h has the same identifier.
// Inside this namespace the plain name means the key and hides the enum; code in VirtualWareRaw
// that adds a using-directive for InventoryKeys gets an ambiguous name. Qualify whichever is
// meant.
inline constexpr std::wstring_view OptimizedFor = L"OptimizedFor";
inline constexpr std::wstring_view ChipsetAndBiosTypes = L"ChipsetAndBiosTypes";
// Starts with a lower-case letter, in the identifier as well as in the text. Code that capitalizes
// the first letter of a key would turn it into a different key.
inline constexpr std::wstring_view oVirtVMCustomProperties = L"oVirtVMCustomProperties";
inline constexpr std::wstring_view VeilCpuType = L"VeilCpuType";
inline constexpr std::wstring_view VeilChipsetType = L"VeilChipsetType";
inline constexpr std::wstring_view VeilTablet = L"VeilTablet";
inline constexpr std::wstring_view VeilGpuOptimize = L"VeilGpuOptimize";
inline constexpr std::wstring_view VeilHypervisorFeatures = L"VeilHypervisorFeatures";
inline constexpr std::wstring_view VeilTpmDevice = L"VeilTpmDevice";
inline constexpr std::wstring_view AccountID = L"AccountID";
inline constexpr std::wstring_view GID = L"GID";
inline constexpr std::wstring_view SepID = L"SepID";
inline constexpr std::wstring_view Pool = L"Pool";
inline constexpr std::wstring_view ProxmoxChipsetType = L"ProxmoxChipsetType";
}  // namespace VirtualWareRaw::InventoryKeys

// VApp and resource-pool keys.
namespace VirtualWareRaw::VAppKeys {
inline constexpr std::wstring_view VirtualApp = L"VirtualApp";
// Not interchangeable with VAppNames::kVAppConfig in vsphere_names.h. That one is the narrow text
// "vAppConfig" with a small first letter, a vSphere property path; this one is a wide text with a
// capital.
inline constexpr std::wstring_view VAppConfig = L"VAppConfig";
inline constexpr std::wstring_view ResourcePoolID = L"ResourcePoolID";
inline constexpr std::wstring_view VAppID = L"VAppID";
// The text is the beginning of "ResourcePoolID", "ResourcePoolCollectionGet" and
// "ResourcePoolConfig". A prefix test for the pool itself would accept those three as well, so
// test for equality.
inline constexpr std::wstring_view ResourcePool = L"ResourcePool";
inline constexpr std::wstring_view ResourcePoolCollectionGet = L"ResourcePoolCollectionGet";
inline constexpr std::wstring_view ResourcePoolConfig = L"ResourcePoolConfig";
inline constexpr std::wstring_view VAppUpdateEntities = L"VAppUpdateEntities";
}  // namespace VirtualWareRaw::VAppKeys

// Datastore keys.
namespace VirtualWareRaw::DatastoreKeys {
// Keys in this group that contain the word spell it "DataStore", with a capital S, but the
// machine's key is "Datastores" and the vSphere type is "Datastore". The ending is "Id" here and
// "IDs" in "BackingIDs". Copy the constant instead of typing the text.
inline constexpr std::wstring_view DataStoreId = L"DataStoreId";
inline constexpr std::wstring_view DataStoreObject = L"DataStoreObject";
inline constexpr std::wstring_view DataStoreFreeSpace = L"DataStoreFreeSpace";
inline constexpr std::wstring_view DataStoreCapacity = L"DataStoreCapacity";
// The text has a single "t" before "ed", whereas the vSphere path
// VirtualMachineNames::kSummaryStorageUncommitted has two. The two are compared letter by letter,
// so respelling this text makes a new key, and values kept under the present one would no longer
// be found by it.
inline constexpr std::wstring_view DataStoreUncommitedSpace = L"DataStoreUncommitedSpace";
inline constexpr std::wstring_view DataStoreMaintenanceMode = L"DataStoreMaintenanceMode";
inline constexpr std::wstring_view DataStoreType = L"DataStoreType";
inline constexpr std::wstring_view DataStoreIsAccessible = L"DataStoreIsAccessible";
inline constexpr std::wstring_view DataStoreMaxFileSize = L"DataStoreMaxFileSize";
inline constexpr std::wstring_view Backing = L"Backing";
inline constexpr std::wstring_view BackingIDs = L"BackingIDs";
inline constexpr std::wstring_view NasDataStoreRemoteHost = L"NasDataStoreRemoteHost";
inline constexpr std::wstring_view NasDataStoreRemotePath = L"NasDataStoreRemotePath";
inline constexpr std::wstring_view NasDataStoreAccessMode = L"NasDataStoreAccessMode";
}  // namespace VirtualWareRaw::DatastoreKeys

// Virtual-machine keys.
namespace VirtualWareRaw::VirtualMachineKeys {
// Has the same letters as TypeNames::kVirtualMachine, but that is a narrow char array and this is
// a wide view. The two don't compare directly; a received vSphere type name has to be converted to
// wide characters before it can be tested against this key.
inline constexpr std::wstring_view VirtualMachine = L"VirtualMachine";
inline constexpr std::wstring_view Memory = L"Memory";
inline constexpr std::wstring_view MemoryMax = L"MemoryMax";
inline constexpr std::wstring_view MemoryGuaranteed = L"MemoryGuaranteed";
// The maximum can't be formed from the base key. "Memory" plus "Max" does give "MemoryMax", but
// "CPUs" plus "Max" gives "CPUsMax", which differs in case from "CpusMax" and so doesn't match.
inline constexpr std::wstring_view CpusMax = L"CpusMax";
inline constexpr std::wstring_view CPUs = L"CPUs";
inline constexpr std::wstring_view CpuCores = L"CpuCores";
inline constexpr std::wstring_view CpuThreads = L"CpuThreads";
inline constexpr std::wstring_view GuestAgent = L"GuestAgent";
inline constexpr std::wstring_view GuestOS = L"GuestOS";
inline constexpr std::wstring_view GuestOSName = L"GuestOSName";
inline constexpr std::wstring_view GuestOSTemplate = L"GuestOSTemplate";
inline constexpr std::wstring_view HasHeartbeat = L"HasHeartbeat";
inline constexpr std::wstring_view PowerState = L"PowerState";
inline constexpr std::wstring_view Storage = L"Storage";
// The eight texts from here to "USB" each occur again as the first key of the device's own
// namespace. Change them in pairs: if only one side is edited, code that writes through one
// constant and reads through the other still compiles but no longer finds the value.
inline constexpr std::wstring_view VideoAdapter = L"VideoAdapter";
inline constexpr std::wstring_view NetworkAdapter = L"NetworkAdapter";
inline constexpr std::wstring_view Floppy = L"Floppy";
inline constexpr std::wstring_view CdDrive = L"CdDrive";
inline constexpr std::wstring_view Serial = L"Serial";
inline constexpr std::wstring_view Parallel = L"Parallel";
inline constexpr std::wstring_view SCSI = L"SCSI";
inline constexpr std::wstring_view USB = L"USB";
inline constexpr std::wstring_view PhysicalDiskCount = L"PhysicalDiskCount";
inline constexpr std::wstring_view FiberChannel = L"FiberChannel";
inline constexpr std::wstring_view Annotation = L"Annotation";
inline constexpr std::wstring_view Comment = L"Comment";
inline constexpr std::wstring_view TimeZoneName = L"TimeZoneName";
inline constexpr std::wstring_view CustomValue = L"CustomValue";
inline constexpr std::wstring_view CustomAttributeSetter = L"CustomAttributeSetter";
inline constexpr std::wstring_view VirtualTools = L"VirtualTools";
inline constexpr std::wstring_view InstanceObject = L"InstanceObject";
inline constexpr std::wstring_view ExtraConfig = L"ExtraConfig";
inline constexpr std::wstring_view Snapshot = L"Snapshot";
// This key and "FaultToleranceType" share their identifiers with enum classes in VirtualWareRaw,
// and so does "MigrationPolicy" further down. Within this namespace the plain name is the text, so
// write VirtualWareRaw::FaultToleranceRole to reach the enum.
inline constexpr std::wstring_view FaultToleranceRole = L"FaultToleranceRole";
inline constexpr std::wstring_view FaultToleranceType = L"FaultToleranceType";
inline constexpr std::wstring_view IsTemplate = L"IsTemplate";
inline constexpr std::wstring_view HasIndependentDisks = L"HasIndependentDisks";
inline constexpr std::wstring_view CBTSupported = L"CBTSupported";
// Also the beginning of the longer key below, just as "ResetCBT" begins "ResetCBTWithCheckpoint".
// Each is a property of its own, so match by equality and not by prefix.
inline constexpr std::wstring_view CBTEnabled = L"CBTEnabled";
inline constexpr std::wstring_view CBTEnabledForCurrentSnapshotPath = L"CBTEnabledForCurrentSnapshotPath";
inline constexpr std::wstring_view ResetCBT = L"ResetCBT";
inline constexpr std::wstring_view ResetCBTWithCheckpoint = L"ResetCBTWithCheckpoint";
inline constexpr std::wstring_view FirmwareType = L"FirmwareType";
inline constexpr std::wstring_view IsMigrating = L"IsMigrating";
inline constexpr std::wstring_view IsStorageMigrating = L"IsStorageMigrating";
inline constexpr std::wstring_view Version = L"Version";
inline constexpr std::wstring_view FileRemotePath = L"FileRemotePath";
inline constexpr std::wstring_view Reload = L"Reload";
inline constexpr std::wstring_view Shutdown = L"Shutdown";
inline constexpr std::wstring_view Folder = L"Folder";
inline constexpr std::wstring_view InventoryPath = L"InventoryPath";
inline constexpr std::wstring_view WorkingDir = L"WorkingDir";
inline constexpr std::wstring_view SecureBootEnabled = L"SecureBootEnabled";
inline constexpr std::wstring_view BootDeviceMenuEnabled = L"BootDeviceMenuEnabled";
inline constexpr std::wstring_view BootDeviceSequence = L"BootDeviceSequence";
inline constexpr std::wstring_view MigrationMode = L"MigrationMode";
inline constexpr std::wstring_view MigrationPolicy = L"MigrationPolicy";
inline constexpr std::wstring_view HighAvailabilityEnabled = L"HighAvailabilityEnabled";
inline constexpr std::wstring_view HighAvailabilityPriority = L"HighAvailabilityPriority";
inline constexpr std::wstring_view HighAvailabilityTargetStorageDomain = L"HighAvailabilityTargetStorageDomain";
// Identifier and text end in "Behaviuor", while the enum class is named
// HighAvailabilityResumeBehavior. The key is exactly the text written here; a respelled text no
// longer matches values stored under it.
inline constexpr std::wstring_view HighAvailabilityResumeBehaviuor = L"HighAvailabilityResumeBehaviuor";
inline constexpr std::wstring_view HighAvailabilityWatchdogModel = L"HighAvailabilityWatchdogModel";
inline constexpr std::wstring_view HighAvailabilityWatchdogAction = L"HighAvailabilityWatchdogAction";
inline constexpr std::wstring_view Datastores = L"Datastores";
inline constexpr std::wstring_view Refresh = L"Refresh";
inline constexpr std::wstring_view IPAddress = L"IPAddress";
inline constexpr std::wstring_view IsReplica = L"IsReplica";
inline constexpr std::wstring_view VirtualMachineTags = L"VirtualMachineTags";
inline constexpr std::wstring_view IsThinClone = L"IsThinClone";
inline constexpr std::wstring_view NetworkSecurityGroup = L"NetworkSecurityGroup";
inline constexpr std::wstring_view FloatingIP = L"FloatingIP";
inline constexpr std::wstring_view AccessKeyPair = L"AccessKeyPair";
inline constexpr std::wstring_view UseConfigDrive = L"UseConfigDrive";
inline constexpr std::wstring_view UserData = L"UserData";
inline constexpr std::wstring_view ServerGroups = L"ServerGroups";
inline constexpr std::wstring_view SecurityGroups = L"SecurityGroups";
inline constexpr std::wstring_view VmOpenNebulaPermissions = L"VmOpenNebulaPermissions";
inline constexpr std::wstring_view VmUserOwner = L"VmUserOwner";
inline constexpr std::wstring_view VmGroupOwner = L"VmGroupOwner";
inline constexpr std::wstring_view VmOSArch = L"VmOSArch";
inline constexpr std::wstring_view VmOSBootOrder = L"VmOSBootOrder";
inline constexpr std::wstring_view VmOSFirmWare = L"VmOSFirmWare";
inline constexpr std::wstring_view VmOSMachineType = L"VmOSMachineType";
inline constexpr std::wstring_view VmOSSdDiskBus = L"VmOSSdDiskBus";
inline constexpr std::wstring_view VmContextDomainController = L"VmContextDomainController";
inline constexpr std::wstring_view VmContextDomainName = L"VmContextDomainName";
inline constexpr std::wstring_view VmContextDomainServerAdmin = L"VmContextDomainServerAdmin";
inline constexpr std::wstring_view VmContextDomainServerFQDN = L"VmContextDomainServerFQDN";
inline constexpr std::wstring_view VmContextDomainServerIP = L"VmContextDomainServerIP";
inline constexpr std::wstring_view VmContextDomainServerPass = L"VmContextDomainServerPass";
inline constexpr std::wstring_view VmContextDomainSetNTP = L"VmContextDomainSetNTP";
}  // namespace VirtualWareRaw::VirtualMachineKeys

// Key-pair keys.
namespace VirtualWareRaw::KeyPairKeys {
// Distinct from the machine's "AccessKeyPair" and from "MetaDataKeyPair" in the metadata group,
// both of which end in this text.
inline constexpr std::wstring_view KeyPair = L"KeyPair";
inline constexpr std::wstring_view Name = L"Name";
inline constexpr std::wstring_view Type = L"Type";
inline constexpr std::wstring_view PublicKey = L"PublicKey";
inline constexpr std::wstring_view Fingerprint = L"Fingerprint";
}  // namespace VirtualWareRaw::KeyPairKeys

// Hard-disk keys.
namespace VirtualWareRaw::HardDiskKeys {
inline constexpr std::wstring_view HardDisk = L"HardDisk";
inline constexpr std::wstring_view BusNumber = L"BusNumber";
inline constexpr std::wstring_view DevNumber = L"DevNumber";
inline constexpr std::wstring_view Size = L"Size";
// Shares its identifier with the enum class VirtualWareRaw::BusType, so the plain name inside this
// namespace is the key and not the type.
inline constexpr std::wstring_view BusType = L"BusType";
inline constexpr std::wstring_view AllocationType = L"AllocationType";
inline constexpr std::wstring_view TryAutomaticNaming = L"TryAutomaticNaming";
inline constexpr std::wstring_view SectorSize = L"SectorSize";
inline constexpr std::wstring_view IsDiskBootable = L"IsDiskBootable";
// Differs from the enum class ScsiControllerType only in the case of its first letters. The two
// names therefore don't clash, but a slip in case selects the other one.
inline constexpr std::wstring_view SCSIControllerType = L"SCSIControllerType";
inline constexpr std::wstring_view ParentPath = L"ParentPath";
inline constexpr std::wstring_view IsShared = L"IsShared";
inline constexpr std::wstring_view AddingMode = L"AddingMode";
// VirtualMachineKeys has the same text. Keep disk properties apart from those of the machine,
// because in one flat set the two would share a slot.
inline constexpr std::wstring_view Storage = L"Storage";
inline constexpr std::wstring_view FullPath = L"FullPath";
inline constexpr std::wstring_view MountPoint = L"MountPoint";
inline constexpr std::wstring_view FilesChain = L"FilesChain";
inline constexpr std::wstring_view DeleteOnTermination = L"DeleteOnTermination";
inline constexpr std::wstring_view BootIndex = L"BootIndex";
inline constexpr std::wstring_view HddFormat = L"HddFormat";
inline constexpr std::wstring_view HddType = L"HddType";
inline constexpr std::wstring_view HddReadOnly = L"HddReadOnly";
}  // namespace VirtualWareRaw::HardDiskKeys

// Metadata keys.
namespace VirtualWareRaw::MetadataKeys {
inline constexpr std::wstring_view Metadata = L"Metadata";
inline constexpr std::wstring_view Flags = L"Flags";
// Written "MetaData", with a capital D, unlike "Metadata" at the top of the group.
inline constexpr std::wstring_view MetaDataKeyPair = L"MetaDataKeyPair";
inline constexpr std::wstring_view KeyName = L"KeyName";
inline constexpr std::wstring_view Value = L"Value";
}  // namespace VirtualWareRaw::MetadataKeys

// Video-adapter keys.
namespace VirtualWareRaw::VideoAdapterKeys {
inline constexpr std::wstring_view VideoAdapter = L"VideoAdapter";
inline constexpr std::wstring_view VideoAdapterType = L"VideoAdapterType";
inline constexpr std::wstring_view NumDisplays = L"NumDisplays";
inline constexpr std::wstring_view NumGPUs = L"NumGPUs";
inline constexpr std::wstring_view VideoRAMSize = L"VideoRAMSize";
inline constexpr std::wstring_view VideoConsoleType = L"VideoConsoleType";
inline constexpr std::wstring_view VideoConsoleListen = L"VideoConsoleListen";
inline constexpr std::wstring_view VideoConsolePort = L"VideoConsolePort";
inline constexpr std::wstring_view VideoConsolePassword = L"VideoConsolePassword";
inline constexpr std::wstring_view VideoConsoleCommand = L"VideoConsoleCommand";
inline constexpr std::wstring_view VideoConsoleKeyMap = L"VideoConsoleKeyMap";
}  // namespace VirtualWareRaw::VideoAdapterKeys

// Network-adapter keys.
namespace VirtualWareRaw::NetworkAdapterKeys {
inline constexpr std::wstring_view NetworkAdapter = L"NetworkAdapter";
inline constexpr std::wstring_view HardwareAddress = L"HardwareAddress";
inline constexpr std::wstring_view SpoofingMAC = L"SpoofingMAC";
inline constexpr std::wstring_view IpAddress = L"IpAddress";
inline constexpr std::wstring_view NetworkName = L"NetworkName";
inline constexpr std::wstring_view DvsUuid = L"DvsUuid";
inline constexpr std::wstring_view DvsPortgroupID = L"DvsPortgroupID";
inline constexpr std::wstring_view NetworkId = L"NetworkId";
inline constexpr std::wstring_view AdapterType = L"AdapterType";
inline constexpr std::wstring_view StartConnected = L"StartConnected";
inline constexpr std::wstring_view PVlanMode = L"PVlanMode";
inline constexpr std::wstring_view PVlanPrimaryID = L"PVlanPrimaryID";
// The singular key is a prefix of the array key below. They are separate properties, and reading
// one gives nothing about the other unless the writer filled both.
inline constexpr std::wstring_view PVlanSecondaryID = L"PVlanSecondaryID";
inline constexpr std::wstring_view PVlanSecondaryIDArray = L"PVlanSecondaryIDArray";
// The VLAN keys from here to "VlanTrunkIds" end in "Id" or "Ids", whereas the PVlan keys above use
// "ID".
inline constexpr std::wstring_view VlanAccessId = L"VlanAccessId";
inline constexpr std::wstring_view VlanTrunkNativeId = L"VlanTrunkNativeId";
inline constexpr std::wstring_view VlanTrunkPruneIds = L"VlanTrunkPruneIds";
inline constexpr std::wstring_view VlanTrunkIds = L"VlanTrunkIds";
inline constexpr std::wstring_view UseDhcp = L"UseDhcp";
inline constexpr std::wstring_view UseDhcp6 = L"UseDhcp6";
inline constexpr std::wstring_view DefaultGateway = L"DefaultGateway";
// The IPv6 variants follow no common suffix: "UseDhcp" becomes "UseDhcp6", but "DefaultGateway"
// becomes "DefaultGatewayIPv6". Appending "6" to both would produce "DefaultGateway6", which is
// not a key here.
inline constexpr std::wstring_view DefaultGatewayIPv6 = L"DefaultGatewayIPv6";
}  // namespace VirtualWareRaw::NetworkAdapterKeys

// Floppy keys.
namespace VirtualWareRaw::FloppyKeys {
inline constexpr std::wstring_view Floppy = L"Floppy";
inline constexpr std::wstring_view ClientDevice = L"ClientDevice";
}  // namespace VirtualWareRaw::FloppyKeys

// CD-drive keys.
namespace VirtualWareRaw::CdDriveKeys {
inline constexpr std::wstring_view CdDrive = L"CdDrive";
// Same text as FloppyKeys::ClientDevice, so the key alone doesn't say which kind of drive a value
// belongs to; the object that holds it has to.
inline constexpr std::wstring_view ClientDevice = L"ClientDevice";
inline constexpr std::wstring_view EmulateIDE = L"EmulateIDE";
inline constexpr std::wstring_view Exclusive = L"Exclusive";
}  // namespace VirtualWareRaw::CdDriveKeys

// Serial-port keys.
namespace VirtualWareRaw::SerialPortKeys {
inline constexpr std::wstring_view Serial = L"Serial";
inline constexpr std::wstring_view PipeName = L"PipeName";
inline constexpr std::wstring_view PipeEndpointClient = L"PipeEndpointClient";
inline constexpr std::wstring_view PipeEndpointProcess = L"PipeEndpointProcess";
inline constexpr std::wstring_view Pollable = L"Pollable";
}  // namespace VirtualWareRaw::SerialPortKeys

// Parallel-port keys.
namespace VirtualWareRaw::ParallelPortKeys {
inline constexpr std::wstring_view Parallel = L"Parallel";
}  // namespace VirtualWareRaw::ParallelPortKeys

// SCSI-controller keys.
namespace VirtualWareRaw::ScsiControllerKeys {
inline constexpr std::wstring_view SCSI = L"SCSI";
inline constexpr std::wstring_view Type = L"Type";
inline constexpr std::wstring_view HasFreeSlot = L"HasFreeSlot";
}  // namespace VirtualWareRaw::ScsiControllerKeys

// USB-controller keys.
namespace VirtualWareRaw::UsbControllerKeys {
inline constexpr std::wstring_view USB = L"USB";
inline constexpr std::wstring_view Type = L"Type";
}  // namespace VirtualWareRaw::UsbControllerKeys

// Snapshot keys.
namespace VirtualWareRaw::SnapshotKeys {
inline constexpr std::wstring_view SnapshotCreateTime = L"SnapshotCreateTime";
// The prefix is part of the text, unlike in KeyPairKeys, where the name is plain "Name". Snapshot
// properties can therefore sit beside "Name" and "Description" of ObjectKeys without sharing a
// key.
inline constexpr std::wstring_view SnapshotName = L"SnapshotName";
inline constexpr std::wstring_view SnapshotDescription = L"SnapshotDescription";
}  // namespace VirtualWareRaw::SnapshotKeys
