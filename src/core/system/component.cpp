/*
 * Stores a component's identity and registers its Component interface, making it available to
 * lookups by type.
 */
#include "core/system/component.h"

#include <utility>

namespace Core {

SimpleComponentBase::SimpleComponentBase(int id, std::string name, std::uintptr_t data)
    : id_(id), name_(std::move(name)), data_(data) {
  RegisterInterfaceOf<ComponentManagement::Component>(this);
}

}  // namespace Core
