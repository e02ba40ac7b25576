#pragma once

#include <map>

#include "installer/domain/specification/specification_unit.h"

namespace EnterpriseInstaller {

// The properties in one map ordered by name, which is the order the names
// are listed and written in; the order of the source file is not kept.
class SpecificationUnitImpl : public SpecificationUnit {
 public:
  std::vector<std::string> GetPropertyNames() const override;
  bool HasProperty(const std::string& name) const override;
  std::wstring GetProperty(const std::string& name) const override;
  void SetProperty(const std::string& name, const std::wstring& value) override;
  std::vector<std::wstring> GetPropertyAttributes(const std::string& name) const override;
  void SetPropertyAttributes(const std::string& name, const std::vector<std::wstring>& attributes) override;

 private:
  struct Property {
    std::wstring value;
    std::vector<std::wstring> attributes;
  };

  const Property& Find(const std::string& name) const;

  std::map<std::string, Property> properties_;
};

}  // namespace EnterpriseInstaller
