/*
 * Closes an owned kernel handle and treats both null and the value with all bits set as nothing to
 * close.
 */
#include "installer/framework/system/handle_holder.h"

#include <cstdint>

namespace EnterpriseInstaller {

Platform::HANDLE HandleHolder<Platform::HANDLE>::InvalidValue() noexcept {
  return reinterpret_cast<Platform::HANDLE>(~std::uintptr_t{0});
}

void HandleHolder<Platform::HANDLE>::Close() noexcept {
  if (handle_ == nullptr || handle_ == InvalidValue()) return;
  Platform::CloseHandle(handle_);
  // Makes a second call, such as the destructor's after an explicit Close, do nothing.
  handle_ = InvalidValue();
}

}  // namespace EnterpriseInstaller
