#pragma once

// A machine's serial and parallel ports and what they are backed by: a host
// device, a file, or (serial only) a named pipe, whose end and loss
// setting the backing kind carries.

#include "soapStub.h"
#include "vsphere/vm/devices/device_interfaces.h"

namespace VirtualWareRaw {

class VixSerialPortImpl final : public VixSerialPort {
 public:
  explicit VixSerialPortImpl(const ns1__VirtualSerialPort& port);

  const std::string& GetId() override { return id_; }
  std::int32_t GetBackingType() override { return backingType_; }
  const std::string& GetBackingName() override { return backingName_; }
  bool GetYieldOnPoll() override { return yieldOnPoll_; }

 private:
  std::string id_;
  std::int32_t backingType_ = SerialBackingUnknown;
  std::string backingName_;
  bool yieldOnPoll_ = false;
};

class VixParallelPortImpl final : public VixParallelPort {
 public:
  explicit VixParallelPortImpl(const ns1__VirtualParallelPort& port);

  const std::string& GetId() override { return id_; }
  std::int32_t GetBackingType() override { return backingType_; }
  const std::string& GetBackingName() override { return backingName_; }

 private:
  std::string id_;
  std::int32_t backingType_ = ParallelBackingUnknown;
  std::string backingName_;
};

}  // namespace VirtualWareRaw
