// A person types into an edit control of a window the X11 presenter shows:
// XTest clicks and keys reach the control, and the screen shows the text.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../recording_window.h"
#include "platform/window/controls.h"
#include "platform/window/painter.h"
#include "platform/window/window.h"
#include "platform/window/x11/presenter.h"
#include "pump.h"
#include "support/ui_samples.h"
#include "support/xvfb_fixture.h"
#include "support/x_client.h"

namespace {
using namespace Platform;
using namespace Platform::Win32;
using X11Test::PumpUntil;

// Paints only windows without a parent and leaves the rest to the default procedure, giving dark
// text a white surround.
LRESULT PaintWhite(HWND window, std::uint32_t message, WPARAM, LPARAM, bool& handled) {
  if (message != WM_PAINT || GetParent(window) != nullptr) return 0;
  handled = true;
  PaintScope scope(window);
  RECT client{};
  GetClientRect(window, &client);
  if (Painter* painter = scope.GetPainter()) painter->FillRectangle(0xFFFFFFFF, {0, 0, client.right, client.bottom});
  return 0;
}

// Pixels of the rectangle dark enough to be text.
int DarkPixels(const Image& image, const RECT& rect) {
  int dark = 0;
  // Right and bottom are exclusive, so the field {12, 17, 208, 39} covers 196 by 22 pixels.
  for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
    for (std::int32_t x = rect.left; x < rect.right; ++x) {
      std::uint32_t p = image.Pixel(x, y);
      // All three colour channels must be below 0x60: 0xFF404040 counts, 0xFF606060 does not.
      // Alpha is ignored.
      dark += (p >> 16 & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
    }
  }
  return dark;
}

class EditTypingTest : public TestSupport::XvfbSuite<96> {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    // A skip or failure in the base SetUp only returns from that function, so it is checked here
    // before the display is used.
    if (IsSkipped() || HasFailure()) return;
    std::string error;
    presenter_ = X11::StartPresenter(Display(), error);
    ASSERT_NE(presenter_, nullptr) << error;
    client_ = std::make_unique<X11Test::XClient>(Display());
    ASSERT_TRUE(client_->Connected());
    WindowTest::SetHook(&PaintWhite);
  }
  void TearDown() override {
    // The hook is thread-wide state and would otherwise paint the windows of later tests.
    WindowTest::SetHook(nullptr);
    presenter_.reset();
  }
  std::unique_ptr<X11::Presenter> presenter_;
  std::unique_ptr<X11Test::XClient> client_;
};

TEST_F(EditTypingTest, TypedKeysShowInTheEditOnTheScreen) {
  HWND top = WindowTest::MakeWindow(WS_POPUP, nullptr, {200, 150, 440, 210});
  HWND edit = CreateWindowExW(0, kEditClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10, 15, 200,
                              26, top, 3);
  ASSERT_NE(edit, nullptr);
  ShowWindow(top, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return presenter_->XWindowOf(top) != 0; }));
  std::uint32_t id = presenter_->XWindowOf(top);
  // The edit covers (10, 15) to (210, 41) in the window; two pixels are left off each side to keep
  // its edge out of the count.
  const RECT field{12, 17, 208, 39};
  // Screen coordinates: the window's origin (200, 150) plus (100, 28), which is the middle of the
  // edit.
  client_->MovePointer(200 + 100, 150 + 28);
  client_->Button(1, true);
  client_->Button(1, false);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; })) << "the click gives the edit the focus";
  presenter_->Sync();
  // Whatever is dark already in the empty field is the baseline, so that only the typed text can
  // raise the count.
  int before = DarkPixels(client_->Read(id), field);
  // For these letters the X key symbol equals the character code.
  for (std::uint32_t key : {'h', 'e', 'l', 'l', 'o'}) {
    ASSERT_TRUE(client_->Key(key, true));
    ASSERT_TRUE(client_->Key(key, false));
  }
  client_->Sync();
  ASSERT_TRUE(PumpUntil([&] { return GetWindowTextW(edit) == L"hello"; }));
  Image shot;
  EXPECT_TRUE(PumpUntil([&] {
    // The control holds the text before the screen does, so each try syncs and reads the window
    // anew; the last picture stays in shot for the sample.
    presenter_->Sync();
    shot = client_->Read(id);
    return DarkPixels(shot, field) > before + 40;
  })) << "the text is on the screen";
  // Kept in the build folder for people to look at.
  EXPECT_TRUE(TestSupport::KeepUiSample("edit-typed-x11.png", [&](const std::string& path) { return SavePng(shot, path); }));
  DestroyWindow(top);
}

}  // namespace
