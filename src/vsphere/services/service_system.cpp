// The host's service system over the session it shares with the client.

#include <utility>
#include <vector>

#include "core/error/safe_assert.h"
#include "vsphere/connection/calls/host_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/conversion/host_client/host_services.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/services/vix_service_system.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// One service as a snapshot: it holds its own copies of the flag and texts, so IsRunning keeps its
// answer after a later Start or Stop until the services are enumerated again.
class VixServiceImpl final : public VixService, public Cloner<VixService> {
 public:
  VixServiceImpl(bool running, std::string key, std::string label)
      : running_(running), key_(std::move(key)), label_(std::move(label)) {}

  bool IsRunning() override { return running_; }
  std::string GetKey() override { return key_; }
  std::string GetLabel() override { return label_; }
  std::unique_ptr<VixService> Clone() override { return std::make_unique<VixServiceImpl>(*this); }

 private:
  bool running_;
  std::string key_;
  std::string label_;
};

// Resolves the host's service system reference once, in the constructor, and addresses later
// reads, starts and stops to it through the shared session. The service list is not cached: each
// EnumServices call reads it anew.
class VixServiceSystemImpl final : public VixServiceSystem {
 public:
  VixServiceSystemImpl(std::shared_ptr<VixSupp> supp, std::string hostId)
      : supp_(std::move(supp)), hostId_(std::move(hostId)) {
    // Uses the member because the hostId parameter has already been moved from.
    const ManagedObjectReference host = Ref::Host(hostId_);
    const std::optional<ManagedObjectReference> system =
        ReferenceValue(supp_->GetDynamicProperty(host, HostManagerNames::kConfigManagerServiceSystem));
    // The report names the value as it always has.
    if (!Common::CheckSafeAssert(system.has_value(), "system != nullptr && \"Failed to recive host service system\"",
                                 __FILE__, __LINE__)) {
      // Throwing from the constructor means no instance exists without a resolved reference, so
      // the other methods use systemType_ and systemId_ unchecked.
      throw MakePropertyError(COMMON_ERROR_LOCATION, hostId_, HostManagerNames::kConfigManagerServiceSystem);
    }
    systemType_ = system->type;
    systemId_ = system->Id();
  }
  VixServiceSystemImpl(const VixServiceSystemImpl&) = delete;
  VixServiceSystemImpl& operator=(const VixServiceSystemImpl&) = delete;

  std::unique_ptr<Iterator<VixService>> EnumServices() override {
    std::vector<VixServiceImpl> services;
    for (const HostServiceRecord& service : ReadServices()) {
      services.emplace_back(service.running, service.key, service.label);
    }
    // The iterator takes over the vector of copies, so it does not depend on the list that
    // ReadServices returned.
    return std::make_unique<ObjectsArrayIterator<VixService, VixServiceImpl>>(std::move(services));
  }

  // The key is passed on without a lookup in the service list first.
  void Start(const std::string& key) override {
    Calls::StartService(*supp_, System(), key, CallError::FaultAgain(COMMON_ERROR_LOCATION));
  }

  void Stop(const std::string& key) override {
    Calls::StopService(*supp_, System(), key, CallError::FaultAgain(COMMON_ERROR_LOCATION));
  }

 private:
  // A missing value throws an error that carries the host id, while a present but empty list is a
  // valid answer and is returned.
  std::vector<HostServiceRecord> ReadServices() {
    std::optional<std::vector<HostServiceRecord>> services =
        HostServicesValue(supp_->GetDynamicProperty(System(), HostServiceNames::kServiceInfo));
    if (!Common::CheckSafeAssert(services.has_value(), "info != nullptr && \"Failed to recive host service info\"",
                                 __FILE__, __LINE__)) {
      throw MakePropertyError(COMMON_ERROR_LOCATION, hostId_, HostServiceNames::kServiceInfo);
    }
    // The explicit move matters: returning the dereferenced optional would copy the whole list.
    return std::move(*services);
  }

  ManagedObjectReference System() const { return Ref::Of(systemType_, systemId_); }

  std::shared_ptr<VixSupp> supp_;
  std::string hostId_;
  std::string systemType_;
  std::string systemId_;
};

}  // namespace

// Construction already reads a property through the session, so this call can throw.
std::unique_ptr<VixServiceSystem> CreateVixServiceSystem(std::shared_ptr<VixSupp> supp, const std::string& hostId) {
  return std::make_unique<VixServiceSystemImpl>(std::move(supp), hostId);
}

}  // namespace VirtualWareRaw
