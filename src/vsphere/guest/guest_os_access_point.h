#pragma once

// What every object of one opened guest shares: the session, the machine,
// the guest credentials and the manager references. Every guest operation
// goes through one of its CallTo* with a fault control of its own (5
// re-attempts after vim faults, one re-log-in), and every failure, of the
// call or of finding the manager, leaves as 0x53008B naming the operation
// over the real error. A failed call leaves the access point usable.

#include <memory>
#include <string>

#include "core/error/error.h"
#include "soapStub.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/guest/guest_errors.h"
#include "vsphere/guest/guest_operations_manager_wrapper.h"

namespace VirtualWareRaw {

class GuestOSAccessPoint {
 public:
  // Takes over the credentials; 0x530021 when the host has no guest operations.
  GuestOSAccessPoint(std::shared_ptr<VixSupp> session, std::string vmId,
                     std::unique_ptr<ns1__NamePasswordAuthentication> credentials);

  // Fill the request's _this, vm and auth, send it and throw on failure; on
  // success the response holds the answer. The operation name only names
  // the operation in the error.
  template <class Binding, class Request, class Response>
  void CallToAuthManager(int (Binding::*operation)(Request*, Response&), Request& request, Response& response,
                         const std::string& operationName) {
    CallToManager(GuestManager::Auth, operation, request, response, operationName);
  }
  template <class Binding, class Request, class Response>
  void CallToFileManager(int (Binding::*operation)(Request*, Response&), Request& request, Response& response,
                         const std::string& operationName) {
    CallToManager(GuestManager::File, operation, request, response, operationName);
  }
  template <class Binding, class Request, class Response>
  void CallToProcessManager(int (Binding::*operation)(Request*, Response&), Request& request, Response& response,
                            const std::string& operationName) {
    CallToManager(GuestManager::Process, operation, request, response, operationName);
  }

  VixSupp& Session() { return *session_; }

 private:
  template <class Binding, class Request, class Response>
  void CallToManager(GuestManager manager, int (Binding::*operation)(Request*, Response&), Request& request,
                     Response& response, const std::string& operationName) {
    try {
      ManagedObjectReference self = managers_.Manager(manager);
      ManagedObjectReference vm("VirtualMachine", vmId_);
      request._USCOREthis = &self;
      request.vm = &vm;
      request.auth = credentials_.get();
      const Common::Error error = session_->Call(operation, &request, response, CreateSoapFaultControl(5, 1));
      // The references live only for this call.
      request._USCOREthis = nullptr;
      request.vm = nullptr;
      request.auth = nullptr;
      if (error.IsSet()) throw error;
    } catch (const Common::Error& error) {
      throw GuestCallError(COMMON_ERROR_LOCATION, operationName, error);
    }
  }

  std::shared_ptr<VixSupp> session_;
  std::string vmId_;
  std::unique_ptr<ns1__NamePasswordAuthentication> credentials_;
  GuestOperationsManagerWrapper managers_;
};

// Checks the credentials with the guest: 0x530129 (no cause) when VMware
// Tools is not running there, else any failure as 0x53008B naming
// "ValidateCredentials" (refused credentials among them).
void ThrowIfNotValidAuthData(GuestOSAccessPoint& accessPoint);

}  // namespace VirtualWareRaw
