// The host's service system over the session it shares with the client.

#include <utility>
#include <vector>

#include "core/error/safe_assert.h"
#include "soapH.h"
#include "vsphere/connection/calls/host_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/conversion/inventory/view_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/services/vix_service_system.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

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

class VixServiceSystemImpl final : public VixServiceSystem {
 public:
  VixServiceSystemImpl(std::shared_ptr<VixSupp> supp, std::string hostId)
      : supp_(std::move(supp)), hostId_(std::move(hostId)) {
    const ManagedObjectReference host = Ref::Host(hostId_);
    const auto* system = ValueAs<ns1__ManagedObjectReference>(
        supp_->GetDynamicProperty(host, HostManagerNames::kConfigManagerServiceSystem));
    if (!SAFE_ASSERT(system != nullptr && "Failed to recive host service system")) {
      throw MakePropertyError(COMMON_ERROR_LOCATION, hostId_, HostManagerNames::kConfigManagerServiceSystem);
    }
    systemType_ = system->type;
    systemId_ = system->__item;
  }
  VixServiceSystemImpl(const VixServiceSystemImpl&) = delete;
  VixServiceSystemImpl& operator=(const VixServiceSystemImpl&) = delete;

  std::unique_ptr<Iterator<VixService>> EnumServices() override {
    const ns1__HostServiceInfo& info = ServiceInfo();
    std::vector<VixServiceImpl> services;
    for (const ns1__HostService* service : info.service) {
      if (service != nullptr) services.emplace_back(service->running, service->key, service->label);
    }
    return std::make_unique<ObjectsArrayIterator<VixService, VixServiceImpl>>(std::move(services));
  }

  void Start(const std::string& key) override {
    Calls::StartService(*supp_, System(), key, CallError::FaultAgain(COMMON_ERROR_LOCATION));
  }

  void Stop(const std::string& key) override {
    Calls::StopService(*supp_, System(), key, CallError::FaultAgain(COMMON_ERROR_LOCATION));
  }

 private:
  const ns1__HostServiceInfo& ServiceInfo() {
    const auto* info = ValueAs<ns1__HostServiceInfo>(supp_->GetDynamicProperty(System(), HostServiceNames::kServiceInfo));
    if (!SAFE_ASSERT(info != nullptr && "Failed to recive host service info")) {
      throw MakePropertyError(COMMON_ERROR_LOCATION, hostId_, HostServiceNames::kServiceInfo);
    }
    return *info;
  }

  ManagedObjectReference System() const { return Ref::Of(systemType_, systemId_); }

  std::shared_ptr<VixSupp> supp_;
  std::string hostId_;
  std::string systemType_;
  std::string systemId_;
};

}  // namespace

std::unique_ptr<VixServiceSystem> CreateVixServiceSystem(std::shared_ptr<VixSupp> supp, const std::string& hostId) {
  return std::make_unique<VixServiceSystemImpl>(std::move(supp), hostId);
}

}  // namespace VirtualWareRaw
