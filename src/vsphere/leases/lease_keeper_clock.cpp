/*
 * Gives the keeper's thread the current UTC time and a wait that another thread can cut short.
 * Wake sets an auto-reset event, so several Wakes before a Wait end just that one Wait.
 */
#include "vsphere/leases/lease_keeper_clock.h"

#include "core/threading/event.h"

namespace VirtualWareRaw {
namespace {

class WallLeaseKeeperClock final : public LeaseKeeperClock {
 public:
  Common::DateTime Now() override { return Common::DateTime::NowUtc(); }

  void Wait(std::uint32_t milliseconds) override {
    if (milliseconds == kLeaseWaitForever) {
      Common::WaitForHandle(wake_);
    } else {
      wake_.Wait(milliseconds);
    }
  }

  void Wake() override { wake_.Set(); }

 private:
  Common::Event wake_{false, false};
};

}  // namespace

std::shared_ptr<LeaseKeeperClock> CreateLeaseKeeperClock() { return std::make_shared<WallLeaseKeeperClock>(); }

}  // namespace VirtualWareRaw
