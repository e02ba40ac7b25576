#pragma once

#include <utility>

#include "platform/msi/msi_database.h"

namespace MsiApi {

// Owns one Windows Installer handle and closes it when it goes.
class HandleHolder {
 public:
  HandleHolder() = default;
  explicit HandleHolder(Platform::MSIHANDLE handle) : handle_(handle) {}
  HandleHolder(const HandleHolder&) = delete;
  HandleHolder& operator=(const HandleHolder&) = delete;
  HandleHolder(HandleHolder&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
  HandleHolder& operator=(HandleHolder&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, 0));
    return *this;
  }
  ~HandleHolder() { Reset(); }

  Platform::MSIHANDLE Get() const { return handle_; }
  // For calls that hand out a new handle.
  Platform::MSIHANDLE& Out() {
    Reset();
    return handle_;
  }
  Platform::MSIHANDLE Release() { return std::exchange(handle_, 0); }
  void Reset(Platform::MSIHANDLE handle = 0) {
    if (handle_ != 0) Platform::MsiCloseHandle(handle_);
    handle_ = handle;
  }

 private:
  Platform::MSIHANDLE handle_ = 0;
};

}  // namespace MsiApi
