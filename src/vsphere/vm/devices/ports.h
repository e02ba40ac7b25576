#pragma once

// A machine's serial and parallel ports and what they are backed by: a host
// device, a file, or (serial only) a named pipe, whose end and loss
// setting the backing kind carries.

#include "vsphere/vm/devices/device_interfaces.h"

namespace VirtualWareRaw {

class VixSerialPortImpl final : public VixSerialPort {
 public:
  explicit VixSerialPortImpl(SerialPortRecord port);

  const std::string& GetId() override { return id_; }
  std::int32_t GetBackingType() override { return port_.backingType; }
  const std::string& GetBackingName() override { return port_.backingName; }
  bool GetYieldOnPoll() override { return port_.yieldOnPoll; }

 private:
  std::string id_;
  SerialPortRecord port_;
};

class VixParallelPortImpl final : public VixParallelPort {
 public:
  explicit VixParallelPortImpl(ParallelPortRecord port);

  const std::string& GetId() override { return id_; }
  std::int32_t GetBackingType() override { return port_.backingType; }
  const std::string& GetBackingName() override { return port_.backingName; }

 private:
  std::string id_;
  ParallelPortRecord port_;
};

}  // namespace VirtualWareRaw
