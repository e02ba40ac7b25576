#pragma once

// A machine's CD-ROM and floppy drives: what they are backed by (an image
// file, a host device or a client's device) and, for a CD-ROM, where it
// sits on its IDE controller.

#include "soapStub.h"
#include "vsphere/vm/devices/device_interfaces.h"

namespace VirtualWareRaw {

class VixCDRomImpl final : public VixCDRom {
 public:
  // The bus number starts at 0; the machine sets its controller's.
  explicit VixCDRomImpl(const ns1__VirtualCdrom& drive);

  const std::string& GetId() override { return id_; }
  std::int32_t GetBackingType() override { return backingType_; }
  const std::string& GetBackingName() override { return backingName_; }
  std::int32_t GetBusNumber() override { return busNumber_; }
  std::int32_t GetUnitNumber() override { return unitNumber_; }

  std::int32_t GetControllerKey() const { return controllerKey_; }
  // An IDE controller's bus: 0 or 1; anything else is reported.
  void SetBusNumber(std::int32_t number);

 private:
  std::string id_;
  std::int32_t backingType_ = CDRomBackingUnknown;
  std::string backingName_;
  std::int32_t busNumber_ = 0;
  std::int32_t unitNumber_ = 0;
  std::int32_t controllerKey_ = 0;
};

class VixFloppyImpl final : public VixFloppy {
 public:
  explicit VixFloppyImpl(const ns1__VirtualFloppy& drive);

  const std::string& GetId() override { return id_; }
  const std::string& GetBackingName() override { return backingName_; }
  std::int32_t GetBackingType() override { return backingType_; }

 private:
  std::string id_;
  std::int32_t backingType_ = FloppyBackingUnknown;
  std::string backingName_;
};

}  // namespace VirtualWareRaw
