#pragma once
#include <functional>
#include <map>
#include <string>
#include <typeinfo>

// Interface lookup by type name: an object registers pointers to the interfaces it implements
// under their run-time type names, and a holder asks for an interface by that name.
namespace Common {

class DynamicCaster {
 public:
  virtual ~DynamicCaster() = default;
  // The interface registered under exactly this name (case-sensitive); null when none, or
  // for a null name.
  virtual void* FindInterface(const char* typeName) const = 0;
};

class DynamicCasterImpl : public DynamicCaster {
 public:
  void* FindInterface(const char* typeName) const override;

  // Registers `pointer` (not owned) under the name; a later registration under the same name
  // replaces it. A null name or pointer is ignored.
  void RegisterInterface(const char* typeName, void* pointer);

  // Registers an interface under the run-time type name of its type.
  template <typename Interface>
  void RegisterInterfaceOf(Interface* pointer) {
    RegisterInterface(typeid(Interface).name(), pointer);
  }

 private:
  std::map<std::string, void*, std::less<>> interfaces_;
};

// The object's interface of the given type, or null when it offers none.
template <typename Interface>
Interface* QueryInterface(const DynamicCaster& object) {
  return static_cast<Interface*>(object.FindInterface(typeid(Interface).name()));
}

}  // namespace Common
