/*
 * Plays a host, or a vCenter with one host, for the disk area tests by answering SOAP requests
 * with XML put together from the public fields a test has set. The constructor ties methods to
 * handlers and then opens the session that the tests use. Handlers pick values out of the request
 * as plain text, look up disks, block maps or changed pages, and wrap the result as a response or
 * a fault. Leases link the calls: acquiring one records its disk path, mapping finds the path by
 * the lease, and releasing drops it. The lease tables are shared between handlers and tests, so
 * they are touched only under the lock.
 */
#include "vsphere/disks/areas/disk_areas_host.h"

#include <algorithm>

namespace VsphereTest {
namespace {

// Escapes text for use inside an element. The value is read once, character by character, so the
// ampersands written here are not escaped a second time. Ready-made XML must not go through here;
// nested elements are joined by plain concatenation instead.
std::string HostElement(const std::string& name, const std::string& value) {
  std::string escaped;
  for (char c : value) {
    if (c == '<') escaped += "&lt;";
    else if (c == '>') escaped += "&gt;";
    else if (c == '&') escaped += "&amp;";
    else escaped += c;
  }
  return "<" + name + ">" + escaped + "</" + name + ">";
}

std::string HostNumber(const std::string& name, std::int64_t value) { return HostElement(name, std::to_string(value)); }

// The inner part is inserted as it is and has to be finished XML. The namespace set here applies
// to everything nested in it.
std::string HostReply(const std::string& method, const std::string& inner) {
  return "<" + method + "Response xmlns=\"urn:vim25\">" + inner + "</" + method + "Response>";
}

// Writes the backing of one file in a disk's chain and, nested in it, those of its parents. Link 0
// is the disk's current file, so a chain of b and a gives b with a as its parent. The link must be
// inside the chain; DeviceList sees to that by skipping disks with an empty one.
std::string HostBacking(const HostDisk& disk, std::size_t link) {
  // A raw disk names its device, and its own file is the descriptor.
  std::string inner = disk.backingType == "VirtualDiskRawDiskVer2BackingInfo"
                          ? HostElement("deviceName", "/vmfs/devices/disks/naa.6000c29a") +
                                HostElement("descriptorFileName", disk.chain[link])
                          : HostElement("fileName", disk.chain[link]);
  // The datastore and the change id are written for the current file only; parents come without
  // them.
  if (link == 0 && !disk.datastoreId.empty())
    inner += "<datastore type=\"Datastore\">" + disk.datastoreId + "</datastore>";
  inner += HostElement("diskMode", "persistent");
  if (link == 0 && !disk.changeId.empty()) inner += HostElement("changeId", disk.changeId);
  // The recursion ends at the last file, which gets no parent. Every parent is sent with the same
  // backing type as the disk.
  if (link + 1 < disk.chain.size()) inner += "<parent xsi:type=\"" + disk.backingType + "\">" +
                                               HostBacking(disk, link + 1) + "</parent>";
  return inner;
}

// A VMFS volume on one disk, or an NFS volume.
std::string HostVmfsMount(const std::string& name, const std::string& disk) {
  return "<mountInfo><mountInfo><accessMode>readWrite</accessMode></mountInfo><volume xsi:type=\"HostVmfsVolume\">"
         "<type>VMFS</type><name>" + name + "</name><capacity>1</capacity><extent><diskName>" + disk +
         "</diskName><partition>1</partition></extent></volume></mountInfo>";
}

// Builds the volumes and devices that tie a datastore to its adapter. The links go by name and
// key: volume iscsi1 lies on naa.6000c29a, that disk has key-a, key-a is unit 3 of a target under
// adapter key-33, and key-33 is vmhba33. Changing one of these texts breaks the chain at that
// point.
std::string HostStorageSystem() {
  // The NFS volume has no extent and so leads to no disk. The last volume, local1, lies on mpx.l,
  // whose key-l appears in no topology entry, so it has a disk but no adapter.
  const std::string volumes =
      "<mountInfo><mountInfo><accessMode>readWrite</accessMode></mountInfo><volume xsi:type=\"HostNasVolume\">"
      "<type>NFS</type><name>nfs1</name><capacity>1</capacity><remoteHost>nas.example</remoteHost>"
      "<remotePath>/export</remotePath></volume></mountInfo>" +
      HostVmfsMount("iscsi1", "naa.6000c29a") + HostVmfsMount("iscsi0", "naa.z") + HostVmfsMount("fc1", "naa.f") +
      HostVmfsMount("local1", "mpx.l");
  // naa.6000c29a ("Unit A") is behind a target of the iSCSI adapter; naa.z is
  // reached by that adapter only through a target without transport, so
  // its volume has the adapter but no unit.
  const std::string devices =
      "<hostBusAdapter xsi:type=\"HostInternetScsiHba\"><key>key-33</key><device>vmhba33</device>"
      "<iScsiName>iqn.host</iScsiName></hostBusAdapter>"
      "<hostBusAdapter xsi:type=\"HostFibreChannelHba\"><key>key-2</key><device>vmhba2</device>"
      "<portWorldWideName>1</portWorldWideName><nodeWorldWideName>2</nodeWorldWideName></hostBusAdapter>"
      "<scsiLun xsi:type=\"HostScsiDisk\"><key>key-a</key><uuid>uuid-a</uuid><canonicalName>naa.6000c29a</canonicalName>"
      "<displayName>Unit A</displayName><lunType>disk</lunType></scsiLun>"
      "<scsiLun xsi:type=\"HostScsiDisk\"><key>key-z</key><uuid>uuid-z</uuid><canonicalName>naa.z</canonicalName>"
      "<displayName>Unit Z</displayName><lunType>disk</lunType></scsiLun>"
      "<scsiLun xsi:type=\"HostScsiDisk\"><key>key-f</key><uuid>uuid-f</uuid><canonicalName>naa.f</canonicalName>"
      "<lunType>disk</lunType></scsiLun>"
      "<scsiLun xsi:type=\"HostScsiDisk\"><key>key-l</key><uuid>uuid-l</uuid><canonicalName>mpx.l</canonicalName>"
      "<lunType>disk</lunType></scsiLun>"
      "<scsiTopology>"
      "<adapter><key>i33</key><adapter>key-33</adapter>"
      "<target><key>t1</key><target>0</target><lun><key>l1</key><lun>3</lun><scsiLun>key-a</scsiLun></lun>"
      "<transport xsi:type=\"HostInternetScsiTargetTransport\"><iScsiName>iqn.t1</iScsiName><iScsiAlias></iScsiAlias>"
      "</transport></target>"
      "<target><key>t9</key><target>9</target><lun><key>l9</key><lun>9</lun><scsiLun>key-z</scsiLun></lun></target>"
      "</adapter>"
      "<adapter><key>f2</key><adapter>key-2</adapter>"
      "<target><key>t4</key><target>0</target><lun><key>l4</key><lun>7</lun><scsiLun>key-f</scsiLun></lun>"
      "<transport xsi:type=\"HostFibreChannelTargetTransport\"><portWorldWideName>11</portWorldWideName>"
      "<nodeWorldWideName>12</nodeWorldWideName></transport></target>"
      "</adapter>"
      "</scsiTopology>";
  return Property("fileSystemVolumeInfo", "HostFileSystemVolumeInfo", volumes) +
         Property("storageDeviceInfo", "HostStorageDeviceInfo", devices);
}

// Wraps one object for an inventory reply; the sets must be finished property elements, since
// nothing is escaped here.
std::string HostInventoryObject(const std::string& type, const std::string& id, const std::string& sets) {
  return "<returnval><obj type=\"" + type + "\">" + id + "</obj>" + sets + "</returnval>";
}

// A property whose value is a reference needs its own helper because the value carries the type of
// the target as a second attribute next to its XML type.
std::string HostRef(const std::string& name, const std::string& type, const std::string& id) {
  return "<propSet><name>" + name + "</name><val xsi:type=\"ManagedObjectReference\" type=\"" + type + "\">" + id +
         "</val></propSet>";
}

// The inventory of the vCenter: host-1 in datacenter-2 under the root folder.
std::string HostResourcesInventory() {
  // The parent references lead from host-1 to domain-s5, group-h4, datacenter-2 and group-d1,
  // which has no parent and ends the climb. The compute resource bears the same name as its host
  // but has an id of its own.
  return "<RetrievePropertiesResponse xmlns=\"urn:vim25\">" +
         HostInventoryObject("Folder", "group-d1", Property("name", "xsd:string", "Datacenters")) +
         HostInventoryObject("Datacenter", "datacenter-2",
                         Property("name", "xsd:string", "DC") + HostRef("parent", "Folder", "group-d1") +
                             HostRef("vmFolder", "Folder", "group-v3")) +
         HostInventoryObject("Folder", "group-h4", Property("name", "xsd:string", "host") +
                                                   HostRef("parent", "Datacenter", "datacenter-2")) +
         HostInventoryObject("ComputeResource", "domain-s5",
                         Property("name", "xsd:string", "host-1") + HostRef("parent", "Folder", "group-h4") +
                             HostRef("resourcePool", "ResourcePool", "resgroup-6")) +
         HostInventoryObject("HostSystem", "host-1",
                         Property("name", "xsd:string", "host-1") + HostRef("parent", "ComputeResource", "domain-s5") +
                             Property("runtime.connectionState", "HostSystemConnectionState", "connected") +
                             Property("runtime.inMaintenanceMode", "xsd:boolean", "false")) +
         "</RetrievePropertiesResponse>";
}

// Turns the host's service content into that of a vCenter by replacing two texts. Both must occur
// in the ordinary reply exactly as written here: if a search found nothing, replace would throw
// out_of_range.
CannedReply HostVCenterServiceContent() {
  CannedReply reply = ServiceContentReply();
  const std::string from = "<apiType>HostAgent</apiType>";
  reply.body.replace(reply.body.find(from), from.size(), "<apiType>VirtualCenter</apiType>");
  const std::string name = "<name>Stand-in</name>";
  reply.body.replace(reply.body.find(name), name.size(), "<name>VMware VirtualCenter</name>");
  return reply;
}

}  // namespace

// Returns the type and id of a reference still joined by the quote and bracket between them, the
// form the handlers compare with. The result is empty when the element or its type attribute is
// absent.
std::string SentReference(const std::string& request, const std::string& element) {
  // The blank put in front lets the search below match a type attribute that comes first. Because
  // the search includes that blank, it does not stop at xsi:type, where a colon stands before the
  // word.
  const std::string sent = " " + TextBetween(request, "<ns1:" + element + " ", "</ns1:" + element + ">");
  const std::size_t type = sent.find(" type=\"");
  // Seven is the length of the searched text, from the blank to the opening quote, so the result
  // begins with the type itself.
  return type == std::string::npos ? std::string() : sent.substr(type + 7);
}

// Gives the exact text the client sends for a reference, attribute order included, so tests can
// look for it with a plain search.
std::string SentReferenceElement(const std::string& element, const std::string& type, const std::string& id) {
  return "<ns1:" + element + " xsi:type=\"ns1:ManagedObjectReference\" type=\"" + type + "\">" + id + "</ns1:" +
         element + ">";
}

bool HasText(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Finds the first opening text and the first closing text after it. A missing element and an empty
// one both give empty text, so a caller that turns the result into a number relies on the element
// being there: stoll throws on empty input.
std::string TextBetween(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return {};
  const std::size_t from = start + open.size();
  const std::size_t end = text.find(close, from);
  return end == std::string::npos ? std::string() : text.substr(from, end - from);
}

// For a vCenter the service content is swapped before the server starts answering, because the
// client reads it while the session opens.
DiskAreasHost::DiskAreasHost(bool virtualCenter)
    : virtualCenter_(virtualCenter),
      server_(SessionReplies(virtualCenter ? std::map<std::string, CannedReply>{{"RetrieveServiceContent",
                                                                                  HostVCenterServiceContent()}}
                                           : std::map<std::string, CannedReply>{})) {
  // The handlers keep a pointer to this object, so it has to stay at its address for as long as
  // the server answers. They are all set before the session is opened below.
  server_.Handle("RetrieveProperties", [this](const std::string& request) { return RetrieveProperties(request); });
  server_.Handle("AcquireLease", [this](const std::string& request) { return AcquireLease(request); });
  server_.Handle("LeaseMapDiskRegion", [this](const std::string& request) { return MapDiskRegion(request); });
  server_.Handle("QueryChangedDiskAreas", [this](const std::string& request) { return ChangedAreas(request); });
  server_.Handle("QueryVirtualDiskGeometry", [this](const std::string& request) { return Geometry(request); });
  server_.Handle("ReleaseLease", [this](const std::string& request) { return ReleaseLease(request); });
  // Renewal is accepted for any lease, even a released one, and changes no state.
  server_.Handle("RenewLease", [](const std::string&) { return CannedReply{200, HostReply("RenewLease", "")}; });
  session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>());
}

// Returns a copy made under the lock, so a test can look through it while further requests change
// the table.
std::map<std::string, std::string> DiskAreasHost::ActiveLeases() const {
  std::lock_guard<std::mutex> guard(lock_);
  return activeLeases_;
}

std::vector<std::string> DiskAreasHost::ReleasedLeases() const {
  std::lock_guard<std::mutex> guard(lock_);
  return releasedLeases_;
}

// Built from the disks at each request, so a test may change them after the session is open. All
// disks share one controller key and unit number; the device key is what tells them apart.
std::string DiskAreasHost::DeviceList() const {
  std::string devices;
  for (const HostDisk& disk : disks) {
    devices += "<VirtualDevice xsi:type=\"VirtualDisk\">" + HostNumber("key", disk.key);
    // A disk without files is listed without a backing, which also keeps HostBacking from reading
    // the first entry of an empty chain.
    if (!disk.chain.empty()) devices += "<backing xsi:type=\"" + disk.backingType + "\">" + HostBacking(disk, 0) + "</backing>";
    devices += HostNumber("controllerKey", 1000) + HostNumber("unitNumber", 0) + HostNumber("capacityInKB", disk.capacityKB) +
               "</VirtualDevice>";
  }
  // A device that is no disk, listed first: its key is never a disk's.
  return "<VirtualDevice xsi:type=\"VirtualKeyboard\"><key>600</key></VirtualDevice>" + devices;
}

// Chooses the reply by the object and property asked for. The exact matches come first and the
// general answer last, so a new case has to go above the final fallback. Only the first object and
// first path in the request are looked at.
CannedReply DiskAreasHost::RetrieveProperties(const std::string& request) {
  const std::string object = SentReference(request, "obj");
  const std::string path = TextBetween(request, "<ns1:pathSet>", "</ns1:pathSet>");
  // The snapshot and the machine below report the same device list, so a test sets its disks once
  // for both.
  if (object == "VirtualMachineSnapshot\">snapshot-1" && path == "config.hardware.device")
    return PropertiesReply("VirtualMachineSnapshot", "snapshot-1",
                           Property("config.hardware.device", "ArrayOfVirtualDevice", DeviceList()));
  if (object == "VirtualMachine\">vm-1" && path == "config.hardware.device")
    return PropertiesReply("VirtualMachine", "vm-1",
                           Property("config.hardware.device", "ArrayOfVirtualDevice", DeviceList()));
  // Without a snapshot the property is left out of the reply; the machine itself is still found.
  if (object == "VirtualMachine\">vm-1" && path == "snapshot.currentSnapshot")
    return PropertiesReply("VirtualMachine", "vm-1",
                           hasSnapshot ? HostRef("snapshot.currentSnapshot", "VirtualMachineSnapshot", "snapshot-1") : "");
  // Only a vCenter names the host of the machine; a single host answers without the property.
  if (object == "VirtualMachine\">vm-1" && path == "runtime.host")
    return PropertiesReply("VirtualMachine", "vm-1", virtualCenter_ ? HostRef("runtime.host", "HostSystem", "host-1") : "");
  // Answers for a datastore of any id and sends back the id that was asked for. The mounts come
  // from datastoreHosts whatever the id is.
  if (HasText(object, "Datastore\">")) {
    std::string mounts;
    for (const std::string& host : datastoreHosts)
      mounts += "<DatastoreHostMount><key type=\"HostSystem\">" + host +
                "</key><mountInfo><accessMode>readWrite</accessMode></mountInfo></DatastoreHostMount>";
    return PropertiesReply("Datastore", object.substr(object.find('>') + 1),
                           Property("host", "ArrayOfDatastoreHostMount", mounts));
  }
  // The storage system is sent in reply to a request about the host, with its own type and id,
  // whichever property path was named.
  if (object == "HostSystem\">host-1") return PropertiesReply("HostStorageSystem", "storageSystem-1", HostStorageSystem());
  // A request that starts at a folder gets the whole inventory at once, without regard to the
  // folder's id.
  if (HasText(object, "Folder\">")) return {200, HostResourcesInventory()};
  // Any other object is there without the property.
  const std::size_t split = object.find("\">");
  // No reference could be read from the request, so the reply holds no object at all.
  if (split == std::string::npos) return {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\"/>"};
  // Adding 2 steps over the quote and the bracket, leaving the bare id.
  return PropertiesReply(object.substr(0, split), object.substr(split + 2), "");
}

// Grants a lease for any path, known or not; an unknown one is refused only when it is mapped. The
// number is taken and the entry stored under one lock, so two requests at once cannot get the same
// lease.
CannedReply DiskAreasHost::AcquireLease(const std::string& request) {
  const std::string path = TextBetween(request, "<ns1:diskPath>", "</ns1:diskPath>");
  std::lock_guard<std::mutex> guard(lock_);
  const std::string lease = "lease-" + std::to_string(nextLease_++);
  activeLeases_[lease] = path;
  return {200, HostReply("AcquireLease", "<returnval><lease type=\"HostDiskManagerLease\">" + lease +
                                         "</lease><leaseTimeout>60</leaseTimeout></returnval>")};
}

// A region is found in steps: the lease gives the path, the path gives the regions, and the start
// offset picks one of them. Failure at any step is a fault, so a test sees an error and not an
// empty map.
CannedReply DiskAreasHost::MapDiskRegion(const std::string& request) {
  // Cuts off the type to get the bare lease id. The request must be addressed to a lease: substr
  // throws when the text is shorter than the prefix.
  const std::string lease = SentReference(request, "_this").substr(std::string("HostDiskManagerLease\">").size());
  const std::int64_t start = std::stoll(TextBetween(request, "<ns1:mapStart>", "</ns1:mapStart>"));
  std::string path;
  {
    // The lock covers just the lease lookup. The path is copied out because another request may
    // erase the entry as soon as the lock is gone.
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = activeLeases_.find(lease);
    // A lease that was released is no longer in the table, so mapping with it fails like one never
    // granted.
    if (found == activeLeases_.end()) return FaultReply(FaultDetail("InvalidArgumentFault", "InvalidArgument"));
    path = found->second;
  }
  // Refuses one chosen file at this step, so a test can have the lease granted and the mapping
  // fail afterwards.
  if (path == refusedMapPath) return FaultReply(FaultDetail("NotFoundFault", "NotFound"));
  // Looked up, never inserted: the state belongs to the test's thread.
  const auto regions = blockMaps.find(path);
  if (regions == blockMaps.end()) return FaultReply(FaultDetail("InvalidArgumentFault", "InvalidArgument"));
  const auto size = fileSizes.find(path);
  for (const MapRegion& region : regions->second) {
    // The offset must equal the start of a region; one that falls inside a region does not match
    // and ends in the fault below. With regions at 0 and 1048576, asking for 512 fails.
    if (region.mapStart != start) continue;
    std::string map;
    for (const BlockMapping& mapping : region.map) {
      map += "<map>" + HostElement("element", mapping.element);
      for (const MappedExtent& extent : mapping.extents)
        map += "<extent>" + HostNumber("logicalStart", extent.logicalStart) + HostNumber("physicalStart", extent.physicalStart) +
               HostNumber("length", extent.length) + "<readOnly>false</readOnly><lazyZero>false</lazyZero></extent>";
      map += "</map>";
    }
    // A path without an entry in fileSizes is reported with size 0 and does not fail. The map
    // start and length are those the test gave, so they may disagree with the extents if a test
    // wants that.
    return {200, HostReply("LeaseMapDiskRegion", "<returnval>" + HostNumber("size", size == fileSizes.end() ? 0 : size->second) +
                                                 HostNumber("granularity", 512) + HostNumber("minBlockSize", 512) +
                                                 HostNumber("provisionBlockSize", 1048576) +
                                                 HostNumber("mapStart", region.mapStart) +
                                                 HostNumber("mapLength", region.mapLength) + map + "</returnval>")};
  }
  return FaultReply(FaultDetail("InvalidArgumentFault", "InvalidArgument"));
}

CannedReply DiskAreasHost::ChangedAreas(const std::string& request) {
  // Checked before the request is read, so the refusal holds for every offset.
  if (refuseChangedAreas) return FaultReply(FaultDetail("FileFaultFault", "FileFault"));
  const std::int64_t start = std::stoll(TextBetween(request, "<ns1:startOffset>", "</ns1:startOffset>"));
  const auto page = changedPages.find(start);
  // An offset without a page is answered by a page that starts there, has length 0 and lists no
  // areas. For the client that is no progress and the end of its walk.
  if (page == changedPages.end())
    return {200, HostReply("QueryChangedDiskAreas", "<returnval>" + HostNumber("startOffset", start) + HostNumber("length", 0) +
                                                    "</returnval>")};
  std::string areas;
  for (const auto& [areaStart, length] : page->second.areas)
    areas += "<changedArea>" + HostNumber("start", areaStart) + HostNumber("length", length) + "</changedArea>";
  // The start sent is the one stored in the page and not the offset asked for, so a test can make
  // the two differ.
  return {200, HostReply("QueryChangedDiskAreas", "<returnval>" + HostNumber("startOffset", page->second.startOffset) +
                                                  HostNumber("length", page->second.length) + areas + "</returnval>")};
}

CannedReply DiskAreasHost::Geometry(const std::string&) {
  // 300 heads do not fit the layout's 8 bits.
  return {200, HostReply("QueryVirtualDiskGeometry",
                     "<returnval><cylinder>16383</cylinder><head>300</head><sector>63</sector></returnval>")};
}

// Erasing an unknown lease does nothing, but its id is recorded all the same. A lease released
// twice therefore appears twice in the list, where a test can notice it.
CannedReply DiskAreasHost::ReleaseLease(const std::string& request) {
  const std::string lease = SentReference(request, "_this").substr(std::string("HostDiskManagerLease\">").size());
  std::lock_guard<std::mutex> guard(lock_);
  activeLeases_.erase(lease);
  releasedLeases_.push_back(lease);
  return {200, HostReply("ReleaseLease", "")};
}

HostLeaseKeeperProvider::HostLeaseKeeperProvider(std::shared_ptr<VirtualWareRaw::VixSupp> session)
    : session_(std::move(session)) {}

// The keeper is made at the first call and shared by all later ones, so everyone using this
// provider works with the same leases and the same session.
std::shared_ptr<VirtualWareRaw::VixLeaseKeeper> HostLeaseKeeperProvider::GetLeaseKeeper() {
  if (!keeper_) keeper_ = std::make_shared<VirtualWareRaw::VixLeaseKeeper>(std::make_shared<FixedSessionProvider>(session_));
  return keeper_;
}

}  // namespace VsphereTest
