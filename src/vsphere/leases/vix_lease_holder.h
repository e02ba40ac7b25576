#pragma once

// What a caller holds instead of a lease id: the holder gives its lease(s)
// back on Release or when it goes, and says whether they are still reliable.
// A holder is used from one thread at a time.

#include <memory>
#include <vector>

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

// Several holders as one: released in the order they were added, the first
// bad status answers, and destroying it destroys (so releases) every holder.
class VixLeaseCompositeHolder final : public VixLeaseHolder {
 public:
  void Add(std::unique_ptr<VixLeaseHolder> holder) { holders_.push_back(std::move(holder)); }
  void Release() override;
  void GetStatus(Common::Error& status) override;

 private:
  std::vector<std::unique_ptr<VixLeaseHolder>> holders_;
};

}  // namespace VirtualWareRaw
