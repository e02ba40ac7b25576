/*
 * Keeps registered leases alive from a background thread and gives them back at the end.
 * Registering a lease stores it in the registry, puts its due time into the schedule and wakes the
 * thread, which takes the due ids, renews them and schedules those still registered again. Holders
 * call back into the keeper to release a lease or ask for its status, on the provider's session.
 * The lock covers registry and schedule together and is let go before a server call.
 */
#include "vsphere/leases/vix_lease_keeper.h"

#include <algorithm>
#include <utility>

#include "core/error/trace.h"
#include "core/strings/format.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/vix_supp_provider.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/leases/lease_calls.h"

namespace VirtualWareRaw {
namespace {

// A renewal one pass would reach within this much is made in that pass.
constexpr std::int64_t kRenewalWindowMs = 1000;

// An empty leaseId_ marks a lease already given back, which makes a second Release and the
// destructor do nothing.
class VixAutoKeepLeaseHolder final : public VixLeaseHolder {
 public:
  VixAutoKeepLeaseHolder(std::string leaseId, std::shared_ptr<VixLeaseKeeper> keeper)
      : leaseId_(std::move(leaseId)), keeper_(std::move(keeper)) {}

  ~VixAutoKeepLeaseHolder() override {
    if (leaseId_.empty()) return;
    // A refusal must not leave a destructor, so it is traced here.
    try {
      keeper_->ReleaseLease(leaseId_);
    } catch (const Common::Error& error) {
      Common::TraceText(3, error);
    }
  }

  void Release() override {
    if (leaseId_.empty()) return;
    keeper_->ReleaseLease(leaseId_);
    // Cleared after the call: when the server refuses, the id stays and the destructor tries once
    // more.
    leaseId_.clear();
  }

  void GetStatus(Common::Error& status) override { keeper_->GetLeaseStatus(leaseId_, status); }

 private:
  std::string leaseId_;
  std::shared_ptr<VixLeaseKeeper> keeper_;
};

}  // namespace

// For 60 seconds: 60000 / 2 = 30000, times 9 = 270000, divided by 10 = 27000 ms. The products fit
// 32 bits up to 954437 seconds.
std::uint32_t RenewalDelayMs(std::int32_t timeoutSeconds) {
  const auto timeout = static_cast<std::uint32_t>(timeoutSeconds);
  return (timeout * 1000u / 2u) * 9u / 10u;
}

VixLeaseKeeper::VixLeaseKeeper(std::shared_ptr<VixSuppProvider> provider, std::shared_ptr<LeaseKeeperClock> clock)
    : provider_(std::move(provider)), clock_(std::move(clock)), ownSession_(provider_->GetSupp()->Clone()) {
  // Started last, in the body, because the thread uses the session, the clock, the schedule and
  // the lock at once.
  thread_ = std::make_unique<Common::ScopedThread>(new Common::Thread(&VixLeaseKeeper::ThreadMain, this));
}

VixLeaseKeeper::~VixLeaseKeeper() {
  // The flag is set before the Wake so that the woken loop sees it and ends. The join comes before
  // the release, or the thread could still be renewing leases that are being given back.
  stop_.exchange(1);
  try {
    clock_->Wake();
    thread_.reset();  // joins the thread
    ReleaseAllLeases();
  } catch (const Common::Error& error) {
    Common::TraceText(4, error);
  }
}

void VixLeaseKeeper::ReleaseLease(const std::string& leaseId) {
  // Unregistered first, so the keeper stops rescheduling the lease even when the server refuses
  // the release.
  UnregisterLease(leaseId);
  VixReleaseLease(*provider_->GetSupp(), leaseId);
}

void VixLeaseKeeper::GetLeaseStatus(const std::string& leaseId, Common::Error& status) {
  // The renewal runs before the lock is taken. Its success leaves lastRenewal and the schedule as
  // they are.
  const Common::Error refusal = TryRenewLease(*provider_->GetSupp(), leaseId);
  if (refusal.GetCode() == Common::Error().GetCode()) {
    status = Common::Error();
    return;
  }
  Common::MutexLock hold(lock_);
  const auto entry = std::find_if(registry_.begin(), registry_.end(),
                                  [&](const Entry& candidate) { return candidate.lease.LeaseID == leaseId; });
  if (entry == registry_.end()) {
    status = MakeLeaseNotControlledError(COMMON_ERROR_LOCATION, leaseId).SetCause(refusal);
    return;
  }
  const Common::DateTime now = clock_->Now();
  // A clock set back counts as no time elapsed. With a 60 second time-out, 59999 ms yields the
  // plain refusal and 60000 ms the not-renewed error.
  const std::int64_t elapsed = now > entry->lastRenewal ? now.DiffMilliseconds(entry->lastRenewal) : 0;
  if (elapsed >= static_cast<std::int64_t>(entry->lease.LeaseTimeoutSeconds) * 1000) {
    status = MakeLeaseNotRenewedError(COMMON_ERROR_LOCATION, leaseId, entry->lease.LeaseTimeoutSeconds)
                 .SetCause(refusal);
    return;
  }
  status = refusal;
}

void VixLeaseKeeper::RenewLeases(const std::vector<std::string>& leaseIds) {
  for (const std::string& leaseId : leaseIds) RenewScheduledLease(leaseId);
}

void VixLeaseKeeper::SetLastRenewal(const std::string& leaseId, const Common::DateTime& time) {
  Common::MutexLock hold(lock_);
  for (Entry& entry : registry_) {
    if (entry.lease.LeaseID != leaseId) continue;
    entry.lastRenewal = time;
    ScheduleRenewal(leaseId, entry.lease.LeaseTimeoutSeconds);
    return;
  }
}

std::uint32_t VixLeaseKeeper::GetTimeToNextRenewal(const Common::DateTime& time) {
  Common::MutexLock hold(lock_);
  return WaitFrom(time);
}

void VixLeaseKeeper::RegisterLease(const VixLeaseDescriptor& lease) {
  Common::MutexLock hold(lock_);
  // Registration counts as the first renewal, so the time-out runs from here.
  registry_.push_back({lease, clock_->Now()});
  ScheduleRenewal(lease.LeaseID, lease.LeaseTimeoutSeconds);
  // The thread may be waiting without limit on an empty schedule, or for a later lease, and would
  // otherwise sleep past this one.
  clock_->Wake();
}

void VixLeaseKeeper::UnregisterLease(const std::string& leaseId) {
  Common::MutexLock hold(lock_);
  // A renewal already scheduled still runs once and is not scheduled again.
  std::erase_if(registry_, [&](const Entry& entry) { return entry.lease.LeaseID == leaseId; });
}

std::uint32_t VixLeaseKeeper::ThreadMain(void* keeper) {
  auto* self = static_cast<VixLeaseKeeper*>(keeper);
  // An error that reaches this point ends the thread, and with it the scheduled renewals.
  try {
    self->RenewalLoop();
    return 0;
  } catch (const Common::Error& error) {
    Common::TraceText(4, error);
    return 1;
  }
}

void VixLeaseKeeper::RenewalLoop() {
  while (stop_.load() == 0) {
    // Leases due close together share a pass: at 27000 the limit is 28000, so one due at 27800 is
    // renewed now as well.
    Common::DateTime limit = clock_->Now();
    limit.AddMilliseconds(kRenewalWindowMs);
    std::vector<std::string> due;
    {
      Common::MutexLock hold(lock_);
      due = TakeDueLeases(limit);
    }
    for (const std::string& leaseId : due) RenewScheduledLease(leaseId);
    // Read again because the renewals took time; the old value would make the wait too long.
    const Common::DateTime now = clock_->Now();
    std::uint32_t wait = 0;
    {
      Common::MutexLock hold(lock_);
      wait = WaitFrom(now);
    }
    clock_->Wait(wait);
  }
}

void VixLeaseKeeper::RenewScheduledLease(const std::string& leaseId) {
  TryRenewLease(*ownSession_, leaseId);  // a refusal was traced; the status asks again
  const Common::DateTime now = clock_->Now();
  Common::MutexLock hold(lock_);
  // The attempt is stamped and scheduled again whether accepted or refused. A lease unregistered
  // during the call is not found here and so drops out.
  for (Entry& entry : registry_) {
    if (entry.lease.LeaseID != leaseId) continue;
    entry.lastRenewal = now;
    ScheduleRenewal(leaseId, entry.lease.LeaseTimeoutSeconds);
    return;
  }
}

// Turns a thrown refusal into a returned error, so that one lease's failure does not stop a pass;
// an empty error means accepted.
Common::Error VixLeaseKeeper::TryRenewLease(VixSupp& session, const std::string& leaseId) {
  try {
    VixRenewLease(session, leaseId);
    return {};
  } catch (const Common::Error& error) {
    const std::wstring text =
        Common::Format(std::wstring(L"Failed to renew lease '{0}'. Error is : {1}"), leaseId, error.GetFullText());
    TraceLine(Common::TRACE_LEVEL_DEBUG, text);
    return error;
  }
}

void VixLeaseKeeper::ScheduleRenewal(const std::string& leaseId, std::int32_t timeoutSeconds) {
  Common::DateTime due = clock_->Now();
  due.AddMilliseconds(RenewalDelayMs(timeoutSeconds));
  // A multimap inserts after the entries of an equal key.
  schedule_.emplace(due, leaseId);
}

std::vector<std::string> VixLeaseKeeper::TakeDueLeases(const Common::DateTime& limit) {
  std::vector<std::string> due;
  // upper_bound also takes entries due exactly at the limit.
  auto end = schedule_.upper_bound(limit);
  for (auto entry = schedule_.begin(); entry != end; ++entry) due.push_back(entry->second);
  schedule_.erase(schedule_.begin(), end);
  return due;
}

std::uint32_t VixLeaseKeeper::WaitFrom(const Common::DateTime& now) {
  if (schedule_.empty()) return kLeaseWaitForever;
  const Common::DateTime& earliest = schedule_.begin()->first;
  // Tested first because a negative difference would become a huge unsigned wait.
  if (earliest <= now) return 0;
  return static_cast<std::uint32_t>(earliest.DiffMilliseconds(now));
}

void VixLeaseKeeper::ReleaseAllLeases() {
  std::vector<std::string> leaseIds;
  {
    Common::MutexLock hold(lock_);
    // The ids are copied so that the server calls run without the lock.
    for (const Entry& entry : registry_) leaseIds.push_back(entry.lease.LeaseID);
  }
  for (const std::string& leaseId : leaseIds) {
    // Caught per lease, so one refusal does not keep the others from being released.
    try {
      VixReleaseLease(*provider_->GetSupp(), leaseId);
    } catch (const Common::Error& error) {
      Common::TraceText(4, error);
    }
  }
}

std::unique_ptr<VixLeaseHolder> CreateAutoKeepLeaseHolder(const std::shared_ptr<VixLeaseKeeper>& keeper,
                                                          const VixLeaseDescriptor& lease) {
  keeper->RegisterLease(lease);
  return std::make_unique<VixAutoKeepLeaseHolder>(lease.LeaseID, keeper);
}

}  // namespace VirtualWareRaw
