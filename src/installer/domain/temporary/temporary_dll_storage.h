#pragma once

// The libraries the program carries in its resource archive (the C runtime,
// libcrypto, libssl), extracted into a temporary folder and loaded from
// there when a delayed import first needs them. One instance per process,
// made at start-up before anything uses them and destroyed last.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "installer/domain/temporary/temporary_resources.h"
#include "platform/loader/delay_load.h"

namespace EnterpriseInstaller {

inline constexpr std::uint32_t kLibraryLoadFailed = 0x624E9B;
inline constexpr std::uint32_t kProcedureByNameFailed = 0x624E9C;
inline constexpr std::uint32_t kProcedureByOrdinalFailed = 0x624E9D;

class TemporaryDllStorage {
 public:
  // Extracts the libraries (in this order) and installs the delay-load
  // hooks. A second live instance raises 0x624E20 without extracting.
  explicit TemporaryDllStorage(const std::vector<std::wstring>& names);
  TemporaryDllStorage(const TemporaryDllStorage&) = delete;
  TemporaryDllStorage& operator=(const TemporaryDllStorage&) = delete;
  // Frees the loaded libraries last first and restores the hooks found.
  virtual ~TemporaryDllStorage();

 private:
  // Loads a stored library (any letter case of its name) from the folder.
  static Platform::FARPROC NotifyHook(unsigned notify, Platform::DelayLoadInfo* info);
  // Raises 0x624E9B, 0x624E9C or 0x624E9D for every delayed import that fails.
  static Platform::FARPROC FailureHook(unsigned notify, Platform::DelayLoadInfo* info);

  TemporaryResources resources_;
  std::vector<std::wstring> names_;
  std::mutex loadedLock_;
  std::deque<Platform::HMODULE> loaded_;
  Platform::PfnDliHook previousNotify_ = nullptr;
  Platform::PfnDliHook previousFailure_ = nullptr;
};

}  // namespace EnterpriseInstaller
