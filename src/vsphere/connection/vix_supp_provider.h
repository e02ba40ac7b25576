#pragma once

// Hands the session to client objects. Each GetSupp frees the reply objects
// of earlier operations: an operation takes the session once at its start.

#include <memory>

#include "vsphere/connection/vix_supp.h"

namespace VirtualWareRaw {

class VixSuppProvider {
 public:
  virtual ~VixSuppProvider() = default;
  virtual std::shared_ptr<VixSupp> GetSupp() = 0;
};

}  // namespace VirtualWareRaw
