#pragma once

// One virtual machine's properties read live, one RetrieveProperties per
// read: nothing is kept, so every read sees the host's current state. The
// value lives in the session's context until its next PurgeMemory; callers
// copy what they keep. The session is not owned and outlives the accessor.

#include <string>
#include <vector>

#include "core/error/error.h"
#include "soapH.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/records/property_accessor.h"

namespace VirtualWareRaw {

class VMPropertyAccessor : public VixPropertyAccessor {
 public:
  VMPropertyAccessor(std::string id, VixSupp* session) : id_(std::move(id)), session_(session) {}

  // Null when the host sends the machine without the property; the
  // session's errors (0x53007A) pass through.
  xsd__anyType* GetProperty(const std::string& path) override;
  std::string GetId() const { return id_; }
  VixSupp* GetSupp() const { return session_; }

  // The property as T (exact type or derived); 0x53007A naming the path and
  // the machine when it is absent or of another type.
  template <class T>
  T* GetDynamicPropertyThrow(const std::string& path) {
    const T* value = detail::ValueAs<T>(GetProperty(path));
    if (value == nullptr) throw MakePropertyError(COMMON_ERROR_LOCATION, id_, path);
    return const_cast<T*>(value);
  }

  // "config.hardware.device" read live; 0x53007A when the host sends none.
  std::vector<ns1__VirtualDevice*>& ReadDeviceList();

 protected:
  const std::string& Id() const { return id_; }
  VixSupp& Session() const { return *session_; }

 private:
  std::string id_;
  VixSupp* session_;
};

}  // namespace VirtualWareRaw
