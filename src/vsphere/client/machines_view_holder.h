#pragma once

// The state of a client's machine view kept current by the server: a
// property filter over the VM view, the version of the last update set and
// the view built from them. A vCenter client and every host client it makes
// share one holder, so one filter follows the whole inventory. The lock
// guards only the copy in and out of the three fields; all server work is
// done on copies outside it, and the last update to finish decides the
// state.

#include <cstdint>
#include <memory>
#include <string>

#include "core/threading/mutex.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/records/machines_view.h"

namespace VirtualWareRaw {

class VixSupp;

class MachinesViewUpdateHolder {
 public:
  explicit MachinesViewUpdateHolder(const VixApiVersion& version) : ApiVersion(version) {}
  MachinesViewUpdateHolder(const MachinesViewUpdateHolder&) = delete;
  MachinesViewUpdateHolder& operator=(const MachinesViewUpdateHolder&) = delete;

  // Forgets the filter, the version and the view (after a new log-in the old
  // filter belongs to a session that is gone).
  void Reset();
  void SetState(const std::string& filterId, const std::string& version, const MachinesView& view);
  // The view as it stands.
  MachinesView GetView();

  // One pass: creates the filter when there is none, then waits up to the
  // seconds for changes and applies them. An InvalidCollectorVersion answer
  // starts once more from scratch (whose failure is thrown, the holder left
  // as it was); any other failure ends the pass with what it had.
  void Update(const std::shared_ptr<VixSupp>& supp, std::uint32_t waitSeconds);
  // Creates the filter when the id is empty, then waits once; on the caller's copies.
  void Restart(const std::shared_ptr<VixSupp>& supp, std::string& filterId, std::string& version,
               MachinesView& view, std::uint32_t waitSeconds);

 private:
  const VixApiVersion ApiVersion;
  Common::Mutex lock_;
  std::string FilterId;
  std::string CollectorVersion;
  MachinesView view_;
};

}  // namespace VirtualWareRaw
