#pragma once

// What the installer logic and its inspectors use of the registration
// management; the cloud library provides the registration itself over the
// same unit "registration".

#include <memory>
#include <string>
#include <vector>

#include "installer/domain/specification/specification.h"

namespace OrvaInstaller {

class VeskManagement {
 public:
  VeskManagement() = default;
  VeskManagement(const VeskManagement&) = delete;
  VeskManagement& operator=(const VeskManagement&) = delete;
  virtual ~VeskManagement() = default;

  // Ports on which outgoing connections are not available, as found by the
  // registration's connection check; a copy.
  virtual std::vector<std::string> GetUnavailablePorts() const = 0;
  virtual void SetUnavailablePorts(std::vector<std::string> ports) = 0;
};

using VeskManagementPtr = std::shared_ptr<VeskManagement>;

class VeskManagementImpl : public VeskManagement {
 public:
  // An empty specification raises 0x624E20.
  explicit VeskManagementImpl(EnterpriseInstaller::SpecificationPtr specification);

  std::vector<std::string> GetUnavailablePorts() const override { return ports_; }
  void SetUnavailablePorts(std::vector<std::string> ports) override { ports_ = std::move(ports); }
  const EnterpriseInstaller::SpecificationPtr& GetSpecification() const noexcept { return specification_; }

 private:
  EnterpriseInstaller::SpecificationPtr specification_;
  std::vector<std::string> ports_;
};

}  // namespace OrvaInstaller
