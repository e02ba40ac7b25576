#include "vsphere/leases/vix_lease_composite_holder.h"

#include "core/error/safe_assert.h"

namespace VirtualWareRaw {

VixLeaseCompositeHolder::~VixLeaseCompositeHolder() {
  // In the order they were added; a vector would destroy them backwards.
  for (auto& holder : holders_) holder.reset();
}

void VixLeaseCompositeHolder::Add(std::unique_ptr<VixLeaseHolder> holder) {
  // A null entry would be called later: refuse it here.
  if (!SAFE_ASSERT(holder)) return;
  holders_.push_back(std::move(holder));
}

void VixLeaseCompositeHolder::Release() {
  for (const auto& holder : holders_) holder->Release();
}

void VixLeaseCompositeHolder::GetStatus(Common::Error& status) {
  for (const auto& holder : holders_) {
    Common::Error one;
    holder->GetStatus(one);
    if (one.IsSet()) {
      status = one;
      return;
    }
  }
  status = Common::Error();
}

}  // namespace VirtualWareRaw
