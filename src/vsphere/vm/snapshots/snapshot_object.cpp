/*
 * Builds the snapshot object that callers hold. CreateVixSnapshot copies the description and the
 * machine record into it and takes over the disks, so the getters answer from these members
 * without a session. Later changes on the host do not show in an object already made.
 */
#include <utility>
#include <vector>

#include "core/strings/text_conversion.h"
#include "vsphere/vm/snapshots/vix_snapshot.h"

namespace VirtualWareRaw {
namespace {

// Stands in for the disks of a snapshot made without any.
class NoSnapshotDisks final : public SnapshotDisks, public Iterator<VixDisk> {
 public:
  void Reset() override {}
  // Ends the iteration at once and leaves the caller's pointer as it was.
  bool Next(std::unique_ptr<VixDisk>&) override { return false; }
  std::unique_ptr<Iterator<VixDisk>> Clone() override { return std::make_unique<NoSnapshotDisks>(); }
};

class VixSnapshotImpl final : public VixSnapshot {
 public:
  // The annotation comes from the machine record, converted to UTF-8 once here, while the other
  // texts come from the description. Null disks are replaced by the empty collection, so GetDisks
  // can clone without a test.
  VixSnapshotImpl(const SnapshotDescription& description, const VirtualMachine& record,
                  std::unique_ptr<SnapshotDisks> disks)
      : id_(description.id),
        name_(description.name),
        annotation_(Core::ConvertToUtf8(record.annotation)),
        description_(description.description),
        backupManifest_(description.backupManifest),
        createTime_(description.createTime),
        record_(record),
        disks_(disks != nullptr ? std::move(disks) : std::make_unique<NoSnapshotDisks>()) {}
  VixSnapshotImpl(const VixSnapshotImpl&) = delete;
  VixSnapshotImpl& operator=(const VixSnapshotImpl&) = delete;

  std::string GetId() override { return id_; }
  std::string GetName() override { return name_; }
  std::string GetAnnotation() override { return annotation_; }
  std::string GetDescription() override { return description_; }
  std::string GetBackupManifest() override { return backupManifest_; }
  std::int64_t GetCreateTime() override { return createTime_; }
  // Points into this object: the caller does not own the record and must not use it after the
  // snapshot is destroyed.
  const VirtualMachine* GetVirtualMachine() override { return &record_; }
  // Each caller gets and owns a clone. The held collection is never advanced here, so it stays
  // usable for the next call.
  std::unique_ptr<Iterator<VixDisk>> GetDisks() override { return disks_->Clone(); }

 private:
  const std::string id_;
  const std::string name_;
  const std::string annotation_;
  const std::string description_;
  const std::string backupManifest_;
  const std::int64_t createTime_;
  const VirtualMachine record_;
  // Never null after construction.
  const std::unique_ptr<SnapshotDisks> disks_;
};

}  // namespace

// Takes ownership of the disks; null is allowed and means a snapshot without any.
std::unique_ptr<VixSnapshot> CreateVixSnapshot(const SnapshotDescription& description, const VirtualMachine& record,
                                               std::unique_ptr<SnapshotDisks> disks) {
  return std::make_unique<VixSnapshotImpl>(description, record, std::move(disks));
}

}  // namespace VirtualWareRaw
