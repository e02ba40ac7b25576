/*
 * Keeps a machine view current by asking the server only for what changed since the last pass.
 * Update copies the kept filter id, version and view, lets Restart work on the copies, and stores
 * the three together again through SetState. They belong together: a version has meaning only for
 * its filter, and the view is the sum of the updates up to that version.
 */
#include "vsphere/client/machines_view_holder.h"

#include <limits>

#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/inventory/view_selections.h"
#include "vsphere/conversion/inventory/vm_view_handlers.h"
#include "vsphere/conversion/service_content.h"

namespace VirtualWareRaw {
namespace {

// Caps the value before the cast to a signed type: 3000000000 becomes 2147483647 instead of a
// negative number of seconds.
std::int32_t WaitSecondsOf(std::uint32_t seconds) {
  return static_cast<std::int32_t>(std::min<std::uint32_t>(seconds, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void MachinesViewUpdateHolder::Reset() { SetState({}, {}, {}); }

void MachinesViewUpdateHolder::SetState(const std::string& filterId, const std::string& version,
                                        const MachinesView& view) {
  Common::MutexLock hold(lock_);
  FilterId = filterId;
  CollectorVersion = version;
  view_ = view;
}

MachinesView MachinesViewUpdateHolder::GetView() {
  Common::MutexLock hold(lock_);
  return view_;
}

void MachinesViewUpdateHolder::Update(const std::shared_ptr<VixSupp>& supp, std::uint32_t waitSeconds) {
  std::string filterId;
  std::string version;
  MachinesView view;
  {
    // The lock ends with this block, so GetView does not have to wait while Restart waits for the
    // server.
    Common::MutexLock hold(lock_);
    filterId = FilterId;
    version = CollectorVersion;
    view = view_;
  }
  try {
    Restart(supp, filterId, version, view, waitSeconds);
  } catch (const Common::Error& error) {
    // Other errors fall through to SetState with what Restart had reached. If the filter was
    // created but the wait failed, its id is kept and the next pass does not create another.
    if (IsFaultNamed(error, "InvalidCollectorVersion")) {
      // All three are cleared together: the empty id makes Restart create a filter, and the empty
      // version makes the server report the full state, which must build on an empty view.
      filterId.clear();
      version.clear();
      view = MachinesView();
      Restart(supp, filterId, version, view, waitSeconds);
    }
  }
  SetState(filterId, version, view);
}

void MachinesViewUpdateHolder::Restart(const std::shared_ptr<VixSupp>& supp, std::string& filterId,
                                       std::string& version, MachinesView& view, std::uint32_t waitSeconds) {
  if (filterId.empty()) {
    std::optional<ManagedObjectReference> root = ServiceContentRootFolder(*supp);
    CreatePropertyFilter(supp, VMViewSelectionBuilder::MakeObjectSpecs(root ? &*root : nullptr),
                         MakeVMPropertySpecs(ApiVersion), false, filterId);
  }
  WaitForUpdates(supp, MakeVMViewUpdatesHandler(&view), version, WaitSecondsOf(waitSeconds));
}

}  // namespace VirtualWareRaw
