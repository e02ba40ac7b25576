#pragma once

// The one holder a caller gets for the leases of a disk's whole file chain:
// it owns any number of holders and applies every operation to all of
// them, in the order they were added. Release releases each in turn (an
// exception from one passes through and skips the rest); the status is the
// first one with a non-zero code, and the holders after it are not asked.
// Destroying the composite destroys every holder once, in order, and each
// holder's own destructor gives up its lease. Used from one thread at a time.

#include <memory>
#include <vector>

#include "vsphere/leases/vix_lease_holder.h"

namespace VirtualWareRaw {

class VixLeaseCompositeHolder final : public VixLeaseHolder {
 public:
  VixLeaseCompositeHolder() = default;
  ~VixLeaseCompositeHolder() override;
  VixLeaseCompositeHolder(const VixLeaseCompositeHolder&) = delete;
  VixLeaseCompositeHolder& operator=(const VixLeaseCompositeHolder&) = delete;

  // Takes the holder over, at the end of the list. A null holder is
  // reported by a safe assert and not kept.
  void Add(std::unique_ptr<VixLeaseHolder> holder);
  void Release() override;
  void GetStatus(Common::Error& status) override;

 private:
  std::vector<std::unique_ptr<VixLeaseHolder>> holders_;
};

}  // namespace VirtualWareRaw
