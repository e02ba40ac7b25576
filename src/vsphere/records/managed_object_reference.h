#pragma once

// A vim25 object reference made from its type and id, for requests built
// by the layer, or copied from a reply. The generated reference owns both
// texts already.

#include <string>

#include "soapStub.h"

namespace VirtualWareRaw {

class ManagedObjectReference : public ns1__ManagedObjectReference {
 public:
  ManagedObjectReference(std::string objectType, std::string value) {
    type = std::move(objectType);
    __item = std::move(value);
  }

  // The managed object's id ("vm-12").
  const std::string& Id() const { return __item; }
};

}  // namespace VirtualWareRaw
