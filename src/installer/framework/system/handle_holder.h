#pragma once
#include "platform/threading/event.h"

namespace EnterpriseInstaller {

template <class Handle>
class HandleHolder;

// Owns one kernel handle and closes it once; no handle and the invalid value
// (-1) are never closed.
template <>
class HandleHolder<Platform::HANDLE> {
 public:
  explicit HandleHolder(Platform::HANDLE handle = nullptr) noexcept : handle_(handle) {}
  HandleHolder(const HandleHolder&) = delete;
  HandleHolder& operator=(const HandleHolder&) = delete;
  virtual ~HandleHolder() { Close(); }

  virtual void Close() noexcept;
  Platform::HANDLE Get() const noexcept { return handle_; }

  static Platform::HANDLE InvalidValue() noexcept;

 private:
  Platform::HANDLE handle_;
};

}  // namespace EnterpriseInstaller
