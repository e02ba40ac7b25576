#include "vsphere/leases/vix_lease_composite_holder.h"

namespace VirtualWareRaw {

void VixLeaseCompositeHolder::Release() {
  for (const auto& holder : holders_) holder->Release();
}

void VixLeaseCompositeHolder::GetStatus(Common::Error& status) {
  for (const auto& holder : holders_) {
    Common::Error one;
    holder->GetStatus(one);
    if (!one.IsEmpty()) {
      status = one;
      return;
    }
  }
  status = Common::Error();
}

}  // namespace VirtualWareRaw
