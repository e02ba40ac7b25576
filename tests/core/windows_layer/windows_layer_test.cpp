/*
 * Checks how the layer behaves when the functions it binds at run time are absent, and how that
 * differs once they are back. WithoutLateBound empties the shared function table for a scope, and
 * the test runs the same registry deletion inside and after that scope.
 */
#include "core/windows_layer/windows_layer.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

using namespace Windows;
using namespace Platform::Win32;

namespace {

// Plays a system without the late-bound functions for the test's duration.
class WithoutLateBound {
 public:
  // Saves a copy of the whole table before replacing it with an empty one. The table is shared, so
  // the destructor has to put the copy back for later tests.
  WithoutLateBound() : saved_(GetLateBoundFunctions()) { GetLateBoundFunctions() = LateBoundFunctions{}; }
  ~WithoutLateBound() { GetLateBoundFunctions() = saved_; }

 private:
  LateBoundFunctions saved_;
};

TEST(WindowsLayer, MissingFunctionsFallBack) {
  TestMachine machine;
  HKEY key = nullptr;
  ASSERT_EQ(GetLayerNT()->RegCreateKeyExW(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Layer\\Child", 0, nullptr, 0,
                                          KEY_ALL_ACCESS, nullptr, &key, nullptr),
            0u);
  Platform::RegCloseKey(key);
  // Read while the functions are still bound, to compare with the fallback below.
  Platform::SYSTEM_INFO native;
  GetLayerNT()->GetNativeSystemInfo(&native);
  {
    WithoutLateBound older;
    // Without the extended function the 32-bit view flag has no effect, so the key created in the
    // default view is deleted all the same.
    EXPECT_EQ(GetLayerNT()->RegDeleteKeyExW(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Layer\\Child",
                                            KEY_WOW64_32KEY, 0),
              0u);
    EXPECT_EQ(GetLayerNT()->RegOpenKeyExW(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Layer\\Child", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // An arbitrary marker: the failing call must leave the caller's variable as it was.
    void* old = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(GetLayerNT()->Wow64DisableWow64FsRedirection(&old), 0);
    EXPECT_EQ(old, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(GetLayerNT()->Wow64RevertWow64FsRedirection(old), 0);
    Platform::SYSTEM_INFO fallback;
    GetLayerNT()->GetNativeSystemInfo(&fallback);
    EXPECT_EQ(fallback.wProcessorArchitecture, native.wProcessorArchitecture);
    EXPECT_EQ(fallback.dwNumberOfProcessors, native.dwNumberOfProcessors);
  }
  // Bound again: the view of the deletion is kept.
  ASSERT_EQ(GetLayerNT()->RegCreateKeyExW(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Layer\\Child", 0, nullptr, 0,
                                          KEY_ALL_ACCESS, nullptr, &key, nullptr),
            0u);
  Platform::RegCloseKey(key);
  // The same call now looks in the 32-bit view, where this key was never created, and so finds
  // nothing.
  EXPECT_EQ(GetLayerNT()->RegDeleteKeyExW(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Layer\\Child", KEY_WOW64_32KEY, 0),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetLayerNT(), GetLayerNT());
}

}  // namespace
