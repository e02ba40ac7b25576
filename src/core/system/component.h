#pragma once
#include <cstdint>
#include <string>

#include "core/system/component_dynamic_caster.h"

namespace ComponentManagement {

// An object with an identity whose interfaces are found by type name. Concrete components
// register their interfaces (this one included) in their constructors.
class Component : public virtual Common::DynamicCasterImpl {
 public:
  virtual int GetComponentId() const = 0;
  virtual const char* GetComponentName() const = 0;
  // A pointer-sized value of the component's own choosing.
  virtual std::uintptr_t GetComponentData() const = 0;
};

}  // namespace ComponentManagement

namespace Core {

// A component whose identity is given at construction.
class SimpleComponentBase : public ComponentManagement::Component {
 public:
  SimpleComponentBase(int id, std::string name, std::uintptr_t data);

  int GetComponentId() const override { return id_; }
  const char* GetComponentName() const override { return name_.c_str(); }
  std::uintptr_t GetComponentData() const override { return data_; }

 private:
  int id_;
  std::string name_;
  std::uintptr_t data_;
};

}  // namespace Core
