#pragma once

// What a caller holds instead of a lease id: the holder gives its lease(s)
// back on Release or when it goes, and says whether they are still reliable.
// A holder is used from one thread at a time.

#include "core/error/error.h"

namespace VirtualWareRaw {

class VixLeaseHolder {
 public:
  virtual ~VixLeaseHolder() = default;
  // Gives the held lease(s) back now; raises the server's refusal.
  virtual void Release() = 0;
  // Empty when the held lease(s) are good, else why not.
  virtual void GetStatus(Common::Error& status) = 0;
};

}  // namespace VirtualWareRaw
