#pragma once

#include "platform/linux/threading/event_object.h"

// Internal: the kernel object behind one end of an anonymous pipe.
namespace Platform::Detail {

class PipeObject : public KernelObject {
 public:
  explicit PipeObject(int descriptor) noexcept : fd(descriptor) {}
  ~PipeObject() override;
  bool IsSignalled() const noexcept override { return false; }

  const int fd;
};

}  // namespace Platform::Detail
