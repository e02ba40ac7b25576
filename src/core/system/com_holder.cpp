/*
 * Ties one COM initialisation of the current thread to an object's lifetime, so the holder must be
 * destroyed on the thread that created it.
 */
#include "core/system/com_holder.h"

#include "core/error/safe_assert.h"
#include "platform/services/wmi.h"

namespace EnterpriseInstaller {

COMLibraryHolder::COMLibraryHolder() {
  Platform::HRESULT result = Platform::CoInitializeEx(nullptr, Platform::COINIT_APARTMENTTHREADED);
  const Platform::HRESULT S_OK = Platform::Hr::S_OK;
  const Platform::HRESULT S_FALSE = Platform::Hr::S_FALSE;
  // S_FALSE means COM was already initialised on this thread; it still counts and needs its own
  // CoUninitialize.
  initialized_ = SAFE_ASSERT(result == S_OK || result == S_FALSE);
}

COMLibraryHolder::~COMLibraryHolder() {
  // Only a successful initialisation is counted by COM.
  if (initialized_) Platform::CoUninitialize();
}

}  // namespace EnterpriseInstaller
