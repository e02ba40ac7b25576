#pragma once

// A unit of the specification: a component, feature, package or settings
// group, as a bag of named text properties. Names are narrow (compared byte
// by byte); values are wide texts; each property also carries a list of
// attribute words, of which only "hidden" means anything to the writer.

#include <memory>
#include <string>
#include <vector>

namespace EnterpriseInstaller {

class SpecificationUnit {
 public:
  SpecificationUnit() = default;
  SpecificationUnit(const SpecificationUnit&) = delete;
  SpecificationUnit& operator=(const SpecificationUnit&) = delete;
  virtual ~SpecificationUnit() = default;

  // In ascending byte order.
  virtual std::vector<std::string> GetPropertyNames() const = 0;
  virtual bool HasProperty(const std::string& name) const = 0;
  // A missing property raises 0x624E81.
  virtual std::wstring GetProperty(const std::string& name) const = 0;
  // Creates the property (with no attributes) when it is missing.
  virtual void SetProperty(const std::string& name, const std::wstring& value) = 0;
  // A missing property raises 0x624E81.
  virtual std::vector<std::wstring> GetPropertyAttributes(const std::string& name) const = 0;
  // Creates the property (with an empty value) when it is missing.
  virtual void SetPropertyAttributes(const std::string& name, const std::vector<std::wstring>& attributes) = 0;
};

using SpecificationUnitPtr = std::shared_ptr<SpecificationUnit>;

}  // namespace EnterpriseInstaller
