#pragma once

#include <memory>
#include <vector>

#include "vsphere/leases/vix_lease_holder.h"

namespace VirtualWareRaw {

// Several holders as one: released in the order they were added, the first
// bad status answers, and destroying it destroys (so releases) every holder.
class VixLeaseCompositeHolder final : public VixLeaseHolder {
 public:
  void Add(std::unique_ptr<VixLeaseHolder> holder) { holders_.push_back(std::move(holder)); }
  void Release() override;
  void GetStatus(Common::Error& status) override;

 private:
  std::vector<std::unique_ptr<VixLeaseHolder>> holders_;
};

}  // namespace VirtualWareRaw
