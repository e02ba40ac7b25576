/*
 * Creates, removes and reverts to snapshots, and reads the snapshot tree of a machine. The
 * changing operations trace a progress line, then make one call whose error object supplies the
 * code and text of a refusal. The reading ones fetch the current snapshot or the tree's roots from
 * the session and leave the walk to the snapshot tree helpers. CollectSnapshotPathFromCurrent
 * joins both reads and turns the ids into objects through the caller's maker.
 */
#include "vsphere/vm/snapshots/snapshot_operations.h"

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/calls/machine_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vm/snapshots/snapshot_name.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

void TraceSnapshotStep(Common::MessageKey message, const std::string& argument = {}) {
  // The argument is UTF-8 and is widened for the catalog text. It stays empty for a message about
  // the current snapshot, where no id is at hand.
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(message)), Common::Utf8ToWString(argument));
  TraceLine(Common::TRACE_LEVEL_INFORMATION, text);
}

// A refused or failed snapshot request: the catalog text with the host's last fault text.
CallError SnapshotCallError(const Common::ErrorLocation& location, Common::MessageKey message) {
  // Removal and both reverts share this one code and differ by message only. Creation does not use
  // it, because its error keeps the code of the cause.
  return CallError(location, kSnapshotErrorCode, message, kFaultText);
}

// The roots of the tree as the session holds them; null without a tree.
const auto* ReadSnapshotRoots(VixSupp& session, const std::string& machineId) {
  // The return type is deduced, so this definition has to stand above its users. They pass the
  // pointer on without a null test, and the tree helpers take null as an empty tree.
  return session.GetDynamicProperty(Ref::Vm(machineId), VirtualMachineNames::kSnapshotRootSnapshotList);
}

}  // namespace

std::string CreateVMSnapshot(const VMOperationTarget& target, const std::wstring& name,
                             const std::wstring& description, bool quiesce, const SnapshotClock& clock) {
  SAFE_ASSERT(target.session);
  // Settled before the trace, so that the traced name is the one sent. The clock is asked only
  // when the name is empty, and an empty clock falls back to the system time.
  const std::string snapshotName =
      name.empty() ? GeneratedSnapshotName(clock ? clock() : std::time(nullptr)) : Common::WideToNarrow(name);
  std::string snapshotDescription = Common::WideToNarrow(description);
  TraceSnapshotStep(quiesce ? Common::Msg::VsphereSnapshotCreatingQuiesced
                            : Common::Msg::VsphereSnapshotCreatingCrashConsistent,
                    snapshotName);

  // A restricted licence names itself; the error keeps the failure's own code.
  const std::string snapshotId = Calls::CreateSnapshot(
      *target.session, target.machineId, snapshotName, snapshotDescription, quiesce,
      CallError(
          COMMON_ERROR_LOCATION, [](const Common::Error& cause) { return cause.GetCode(); },
          [](VixSupp&, const Common::Error& cause) {
            // The choice is made from the cause once the call has failed, and affects the text
            // alone: the lambda before it has already taken the code from the same cause.
            return IsRestrictedVersionFault(cause) ? Common::Msg::VsphereSnapshotLicenseRestricted
                                                   : Common::Msg::VsphereSnapshotCreateFailed;
          }));
  // The id is the only handle to the new snapshot, and RemoveVMSnapshot asserts that it gets a
  // non-empty one.
  SAFE_ASSERT(!snapshotId.empty());
  return snapshotId;
}

void RemoveVMSnapshot(const VMOperationTarget& target, const std::string& snapshotId) {
  // The removal is addressed by the snapshot id alone; the target's machine id plays no part, so
  // the id must belong to the intended machine.
  SAFE_ASSERT(target.session && !snapshotId.empty());
  TraceSnapshotStep(Common::Msg::VsphereSnapshotRemoving, snapshotId);
  // The backup removes only the snapshot it made; later ones stay.
  Calls::RemoveSnapshot(*target.session, snapshotId,
                        SnapshotCallError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSnapshotRemoveFailed));
}

void RevertVMToCurrentSnapshot(const VMOperationTarget& target) {
  SAFE_ASSERT(target.session);
  TraceSnapshotStep(Common::Msg::VsphereSnapshotRevertingCurrent);
  // Addressed to the machine, not to a snapshot: the host itself knows which one is current, so no
  // id has to be read first.
  Calls::RevertToCurrentSnapshot(*target.session, target.machineId, "RevertCurrentSnapshot",
                                 SnapshotCallError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSnapshotRevertFailed));
}

void RevertVMToSnapshot(const VMOperationTarget& target, const std::string& snapshotId) {
  SAFE_ASSERT(target.session);
  TraceSnapshotStep(Common::Msg::VsphereSnapshotReverting, snapshotId);
  // Addressed to the snapshot, unlike the revert above. The target contributes just its session.
  Calls::RevertToSnapshot(*target.session, snapshotId, "RevertToSnapshot",
                          SnapshotCallError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSnapshotRevertFailed));
}

std::list<std::string> ReadSnapshotIds(VixSupp& session, const std::string& machineId) {
  return CollectSnapshotIdsOfRoots(ReadSnapshotRoots(session, machineId));
}

std::optional<std::string> ReadCurrentSnapshotId(VixSupp& session, const std::string& machineId) {
  // Gives no value when the property is absent, which is the ordinary case of a machine without
  // snapshots and therefore raises no assert.
  const std::optional<ManagedObjectReference> current =
      ReferenceValue(session.GetDynamicProperty(Ref::Vm(machineId), VirtualMachineNames::kSnapshotCurrentSnapshot));
  if (!current) return std::nullopt;
  if (current->type != TypeNames::kVirtualMachineSnapshot) {
    // A negated string literal is false, so this assert fails whenever it is reached and carries
    // its text along. The return after it makes callers treat the odd reference as no current
    // snapshot.
    SAFE_ASSERT(!"Invalid snapshot type");
    return std::nullopt;
  }
  return current->Id();
}

SnapshotDescription ReadSnapshotDescription(VixSupp& session, const std::string& machineId,
                                            const std::string& snapshotId) {
  return FindSnapshotDescriptionInRoots(ReadSnapshotRoots(session, machineId), snapshotId);
}

std::vector<std::unique_ptr<VixSnapshot>> CollectSnapshotPathFromCurrent(VixSupp& session,
                                                                         const std::string& machineId,
                                                                         const SnapshotMaker& makeSnapshot) {
  // Read before the tree, so a machine without a current snapshot costs one property read and the
  // maker is never called.
  const std::optional<std::string> current = ReadCurrentSnapshotId(session, machineId);
  if (!current) return {};
  std::vector<std::unique_ptr<VixSnapshot>> path;
  // With root A, its child B and B's child C as current, the ids come as C, B, A and the objects
  // keep that order. When the maker is the machine object's GetSnapshot, each id costs a
  // configuration read and another look into the tree, so long chains are slow. If the maker
  // throws, the objects made so far are destroyed with the local vector.
  for (const std::string& id : CollectSnapshotPathInRoots(ReadSnapshotRoots(session, machineId), *current))
    path.push_back(makeSnapshot(id));
  return path;
}

}  // namespace VirtualWareRaw
