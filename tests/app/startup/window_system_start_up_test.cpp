// The start-up's window system step: before it, a window operation through the
// Windows layer answers ERROR_CALL_NOT_IMPLEMENTED; after it, classes register
// and messages reach their window procedure.

#include <gtest/gtest.h>

#include "app/startup/process_start_up.h"
#include "core/windows_layer/windows_layer.h"
#include "platform/system/last_error.h"
#include "platform/system/window_link.h"

namespace {

constexpr Windows::UINT kStartUpProbeMessage = 0x0400 + 7;  // WM_USER + 7
constexpr std::uint32_t kStartUpProbeStyle = 0x80000000;   // WS_POPUP

Windows::LRESULT StartUpProbeProcedure(Windows::HWND window, Windows::UINT message, Windows::WPARAM wParam,
                                       Windows::LPARAM lParam) {
  if (message == kStartUpProbeMessage) return static_cast<Windows::LRESULT>(wParam * 2);
  return Windows::GetLayerNT()->DefWindowProcW(window, message, wParam, lParam);
}

class WindowSystemStartUp : public ::testing::Test {
 protected:
  // Other tests of this program connect the window system too: start each
  // test from a program that has not.
  void SetUp() override { Platform::WindowLink::Connect(nullptr); }
  void TearDown() override {
    if (window_) Platform::WindowLink::DestroyWindow(window_);
    Platform::WindowLink::Connect(nullptr);
  }

  Windows::HWND window_ = nullptr;
};

TEST_F(WindowSystemStartUp, WindowOperationsOfTheLayerWorkOnlyAfterIt) {
  Windows::LayerNT& layer = *Windows::GetLayerNT();
  Windows::WNDCLASSEXW probeClass;
  probeClass.lpfnWndProc = &StartUpProbeProcedure;
  probeClass.lpszClassName = L"StartUpProbeWindow";
  Platform::SetLastError(0);
  EXPECT_EQ(layer.RegisterClassExW(&probeClass), 0);
  EXPECT_EQ(Platform::GetLastError(), Windows::ERROR_CALL_NOT_IMPLEMENTED);

  OrvaInstaller::StartWindowSystem();

  EXPECT_NE(layer.RegisterClassExW(&probeClass), 0);
  window_ = Platform::WindowLink::CreateWindowExW(0, L"StartUpProbeWindow", L"", kStartUpProbeStyle, 0, 0, 10, 10,
                                                  nullptr, 0);
  ASSERT_NE(window_, nullptr);
  EXPECT_EQ(layer.SendMessageW(window_, kStartUpProbeMessage, 21, 0), 42);
}

}  // namespace
