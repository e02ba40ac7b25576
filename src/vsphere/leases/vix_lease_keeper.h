#pragma once

// The lease keeper of a host client: it takes over every acquired
// disk-manager lease, renews each one on a thread of its own at 45 % of its
// time-out after the last attempt, answers whether a lease is still
// reliable, and releases leases when they are given back or when the keeper
// itself goes. The thread renews on a clone of the session; callers' calls
// use the provider's current session, so the two never share a SOAP
// context. The lock guards the registry and the schedule only and is never
// held during a vim25 call. Always owned through a std::shared_ptr: holders
// keep the keeper alive after the client has dropped it.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/threading/mutex.h"
#include "core/threading/thread.h"
#include "core/time/date_time.h"
#include "vsphere/leases/lease_keeper_clock.h"
#include "vsphere/leases/vix_lease_holder.h"

namespace VirtualWareRaw {

class VixSupp;
class VixSuppProvider;

struct VixLeaseDescriptor {
  std::string LeaseID;
  // As the server gives it; 60 when the reply carries none.
  std::int32_t LeaseTimeoutSeconds = 60;
};

// Milliseconds from scheduling to a lease's renewal: 45 % of its time-out,
// truncated at each step in unsigned 32-bit arithmetic.
std::uint32_t RenewalDelayMs(std::int32_t timeoutSeconds);

class VixLeaseKeeper : public std::enable_shared_from_this<VixLeaseKeeper> {
 public:
  // Clones the provider's current session for the thread and starts it.
  explicit VixLeaseKeeper(std::shared_ptr<VixSuppProvider> provider,
                          std::shared_ptr<LeaseKeeperClock> clock = CreateLeaseKeeperClock());
  // Stops and joins the thread, then releases every registered lease on the
  // server; never raises (failures are traced).
  ~VixLeaseKeeper();
  VixLeaseKeeper(const VixLeaseKeeper&) = delete;
  VixLeaseKeeper& operator=(const VixLeaseKeeper&) = delete;

  // Takes the lease out of the schedule, then releases it on the server;
  // raises the server's refusal.
  void ReleaseLease(const std::string& leaseId);
  // Renews at once on the caller's session: empty when the server accepts;
  // else 0x53015E when the keeper does not hold the lease, 0x53015F when
  // its last renewal is a time-out or more ago, or the refusal itself; the
  // refusal is the cause of either.
  void GetLeaseStatus(const std::string& leaseId, Common::Error& status);
  // Renews these leases on the keeper's own session; only while the thread
  // cannot be renewing.
  void RenewLeases(const std::vector<std::string>& leaseIds);
  // Stamps the first entry of the id and schedules its next renewal from now.
  void SetLastRenewal(const std::string& leaseId, const Common::DateTime& time);
  // Until the earliest renewal from the time: kLeaseWaitForever when none is
  // scheduled, 0 when it is due.
  std::uint32_t GetTimeToNextRenewal(const Common::DateTime& time);

 private:
  friend std::unique_ptr<VixLeaseHolder> CreateAutoKeepLeaseHolder(const std::shared_ptr<VixLeaseKeeper>& keeper,
                                                                   const VixLeaseDescriptor& lease);
  struct Entry {
    VixLeaseDescriptor lease;
    Common::DateTime lastRenewal;
  };

  void RegisterLease(const VixLeaseDescriptor& lease);
  void UnregisterLease(const std::string& leaseId);
  static std::uint32_t ThreadMain(void* keeper);
  void RenewalLoop();
  void RenewScheduledLease(const std::string& leaseId);
  Common::Error TryRenewLease(VixSupp& session, const std::string& leaseId);
  // With the lock held.
  void ScheduleRenewal(const std::string& leaseId, std::int32_t timeoutSeconds);
  std::vector<std::string> TakeDueLeases(const Common::DateTime& limit);
  std::uint32_t WaitFrom(const Common::DateTime& now);
  void ReleaseAllLeases();

  std::shared_ptr<VixSuppProvider> provider_;
  std::shared_ptr<LeaseKeeperClock> clock_;
  std::shared_ptr<VixSupp> ownSession_;
  std::vector<Entry> registry_;
  std::multimap<Common::DateTime, std::string> schedule_;
  Common::Mutex lock_;
  std::atomic<std::int32_t> stop_{0};
  std::unique_ptr<Common::ScopedThread> thread_;
};

// Registers the lease with the keeper; the holder releases it when it goes.
std::unique_ptr<VixLeaseHolder> CreateAutoKeepLeaseHolder(const std::shared_ptr<VixLeaseKeeper>& keeper,
                                                          const VixLeaseDescriptor& lease);

// Hands out a client's one lease keeper, made on first request.
class VixLeaseKeeperProvider {
 public:
  virtual ~VixLeaseKeeperProvider() = default;
  virtual std::shared_ptr<VixLeaseKeeper> GetLeaseKeeper() = 0;
};

}  // namespace VirtualWareRaw
