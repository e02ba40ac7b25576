/*
 * Works on the disks of a snapshot through leases, and asks about changed areas and geometry.
 * AcquireLease comes first; the lease's id is then used to map regions and renew, and ReleaseLease
 * ends it. None of the operations starts a task, so a return means the server has answered, and a
 * refusal is thrown by Send through the caller's CallError.
 */
#include "vsphere/connection/calls/disk_calls.h"

#include "vsphere/connection/calls/call_runs.h"
#include "vsphere/connection/calls/references.h"

namespace VirtualWareRaw::Calls {

using namespace CallRuns;

namespace {

// Builds the request itself, since renewing and releasing send nothing but the lease as target.
// Request and Response are both deduced from the operation pointer, so an operation with further
// fields to fill does not fit here and needs its own function, as LeaseMapDiskRegion has.
template <class Request, class Response>
void SendToLease(VixSupp& session, const std::string& leaseId, int (VimBindingProxy::*operation)(Request*, Response&),
                 const CallError& refused) {
  ManagedObjectReference lease = Ref::DiskLease(leaseId);
  Request request;
  request._USCOREthis = &lease;
  Response response;
  Send(session, operation, request, response, refused);
}

}  // namespace

ns1__HostDiskManagerLeaseInfo* AcquireLease(VixSupp& session, const std::string& diskManagerId,
                                        const std::string& snapshotId, const std::string& diskPath,
                                        const CallError& refused) {
  // The reference is put together from an explicit type name and the id.
  ManagedObjectReference manager = Ref::Of(TypeNames::kHostDiskManager, diskManagerId);
  ManagedObjectReference snapshot = Ref::Snapshot(snapshotId);
  ns1__AcquireLeaseRequestType request;
  request._USCOREthis = &manager;
  request.snapshot = &snapshot;
  request.diskPath = diskPath;
  _ns1__AcquireLeaseResponse response;
  Send(session, &VimBindingProxy::AcquireLease, request, response, refused);
  return response.returnval;
}

void RenewLease(VixSupp& session, const std::string& leaseId, const CallError& refused) {
  SendToLease(session, leaseId, &VimBindingProxy::RenewLease, refused);
}

void ReleaseLease(VixSupp& session, const std::string& leaseId, const CallError& refused) {
  SendToLease(session, leaseId, &VimBindingProxy::ReleaseLease, refused);
}

// One reply need not reach the end of the disk. To map it all, the caller calls again with
// mapStart set just past the part already described.
ns1__HostDiskBlockInfo* LeaseMapDiskRegion(VixSupp& session, const std::string& leaseId, std::int64_t mapStart,
                                           const CallError& refused) {
  ManagedObjectReference lease = Ref::DiskLease(leaseId);
  ns1__LeaseMapDiskRegionRequestType request;
  request._USCOREthis = &lease;
  request.mapStart = mapStart;
  // The server chooses how much one reply describes.
  request.mapLength = 0;
  _ns1__LeaseMapDiskRegionResponse response;
  Send(session, &VimBindingProxy::LeaseMapDiskRegion, request, response, refused);
  return response.returnval;
}

// Reports the areas changed since changeId, as seen in the snapshot; the change id "*" asks for
// the areas in use instead. A reply may cover only part of the disk: if it starts at 0 with length
// 1048576, the next call passes startOffset 1048576, until the disk's capacity is reached.
ns1__DiskChangeInfo* QueryChangedDiskAreas(VixSupp& session, const std::string& vmId, const std::string& snapshotId,
                                           std::int32_t deviceKey, std::int64_t startOffset,
                                           const std::string& changeId, const CallError& refused) {
  ManagedObjectReference machine = Ref::Vm(vmId);
  ManagedObjectReference snapshot = Ref::Snapshot(snapshotId);
  ns1__QueryChangedDiskAreasRequestType request;
  request._USCOREthis = &machine;
  request.snapshot = &snapshot;
  request.deviceKey = deviceKey;
  request.startOffset = startOffset;
  request.changeId = changeId;
  _ns1__QueryChangedDiskAreasResponse response;
  Send(session, &VimBindingProxy::QueryChangedDiskAreas, request, response, refused);
  return response.returnval;
}

ns1__HostDiskDimensionsChs* QueryVirtualDiskGeometry(VixSupp& session, const std::string& datacenterId,
                                                     const std::string& path, const CallError& refused) {
  ManagedObjectReference datacenter = Ref::Datacenter(datacenterId);
  ns1__QueryVirtualDiskGeometryRequestType request;
  request._USCOREthis = session.GetServiceContent().virtualDiskManager;
  request.name = path;
  // The manager serves the whole server, so a datastore path such as "[store] vm/vm.vmdk" is
  // resolved within this datacenter.
  request.datacenter = &datacenter;
  _ns1__QueryVirtualDiskGeometryResponse response;
  Send(session, &VimBindingProxy::QueryVirtualDiskGeometry, request, response, refused);
  return response.returnval;
}

}  // namespace VirtualWareRaw::Calls
