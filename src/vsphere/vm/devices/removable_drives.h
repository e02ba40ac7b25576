#pragma once

// A machine's CD-ROM and floppy drives: what they are backed by (an image
// file, a host device or a client's device) and, for a CD-ROM, where it
// sits on its IDE controller.

#include "vsphere/vm/devices/device_interfaces.h"

namespace VirtualWareRaw {

class VixCDRomImpl final : public VixCDRom {
 public:
  // The bus number starts at 0; the machine sets its controller's.
  explicit VixCDRomImpl(CDRomRecord drive);

  const std::string& GetId() override { return id_; }
  std::int32_t GetBackingType() override { return drive_.backingType; }
  const std::string& GetBackingName() override { return drive_.backingName; }
  std::int32_t GetBusNumber() override { return busNumber_; }
  std::int32_t GetUnitNumber() override { return drive_.unitNumber; }

  std::int32_t GetControllerKey() const { return drive_.controllerKey; }
  // An IDE controller's bus: 0 or 1; anything else is reported.
  void SetBusNumber(std::int32_t number);

 private:
  std::string id_;
  CDRomRecord drive_;
  std::int32_t busNumber_ = 0;
};

class VixFloppyImpl final : public VixFloppy {
 public:
  explicit VixFloppyImpl(FloppyRecord drive);

  const std::string& GetId() override { return id_; }
  const std::string& GetBackingName() override { return drive_.backingName; }
  std::int32_t GetBackingType() override { return drive_.backingType; }

 private:
  std::string id_;
  FloppyRecord drive_;
};

}  // namespace VirtualWareRaw
