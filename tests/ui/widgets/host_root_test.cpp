#include "ui/widgets/command_root.h"
#include "ui/widgets/host_root.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "support/ui_samples.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text_measure.h"

namespace {
using namespace WTLWidgets;
using namespace Platform::Win32;
using WidgetsTest::Pump;


// A shown root in a shown window of the size.
struct Hosted {
  HostRoot root{nullptr, OrvaInstaller::White};
  Hosted(std::int32_t w, std::int32_t h) {
    root.Show();
    root.Place(0, 0, w, h);
    Platform::ShowWindow(root.GetHostWindow(), SW_SHOW);
  }
};

Object* Bar(Object* parent, std::int32_t w, std::int32_t h, std::uint32_t colour) {
  auto* bar = new Object(parent);
  bar->SetWidth(w);
  bar->SetFixedHeight(h);
  bar->SetBackgroundColour(colour);
  bar->Show();
  return bar;
}

TEST(HostRootTest, SetVisibleFromAnotherThreadWaitsForTheDeferredUpdate) {
  Hosted hosted(100, 50);
  auto* label = new Label(&hosted.root, L"text");
  auto* other = new Label(&hosted.root, L"other");
  Pump();
  std::thread([&] {
    label->SetVisible(false);
    other->SetVisible(true);
    other->SetVisible(false);  // a show and a hide leave it shown
  }).join();
  EXPECT_TRUE(label->IsVisible());
  Platform::MSG m;
  ASSERT_TRUE(Platform::PeekMessageW(&m, PM_REMOVE));
  EXPECT_EQ(m.message, kDeferredUpdateMessage);
  EXPECT_TRUE(label->IsVisible());
  Platform::DispatchMessageW(m);
  EXPECT_FALSE(label->IsVisible());
  EXPECT_TRUE(other->IsVisible());
  EXPECT_FALSE(hosted.root.GetStateFlags() & kUpdatePending);
  Pump();
}

// A burst of changes before the window's thread looks again costs one repaint,
// not one per change; a change after that repaint asks for the next one.
TEST(HostRootTest, RedrawRequestsMadeBeforeTheUpdateShareIt) {
  Hosted hosted(100, 50);
  Object* bar = Bar(&hosted.root, 20, 10, OrvaInstaller::AccentColour);
  Pump();
  auto queuedUpdates = [] {
    int updates = 0;
    Platform::MSG m;
    while (Platform::PeekMessageW(&m, PM_REMOVE)) {
      updates += m.message == kDeferredUpdateMessage;
      Platform::DispatchMessageW(m);
    }
    return updates;
  };
  bar->Redraw();
  bar->SetBackgroundColour(OrvaInstaller::White);
  bar->Redraw();
  hosted.root.Redraw();
  EXPECT_EQ(queuedUpdates(), 1);
  EXPECT_EQ(Platform::CaptureWindow(hosted.root.GetHostWindow()).Pixel(5, 5), OrvaInstaller::White);
  bar->Redraw();
  EXPECT_EQ(queuedUpdates(), 1);
}

TEST(HostRootTest, TheTreeIsPaintedIntoTheWindowSurface) {
  Hosted hosted(60, 40);
  hosted.root.AddSpacer(0, 5, 0);
  Object* bar = Bar(&hosted.root, 20, 10, OrvaInstaller::AccentColour);
  Pump();
  Platform::Image shot = Platform::CaptureWindow(hosted.root.GetHostWindow());
  ASSERT_EQ(shot.Width(), 60);
  EXPECT_EQ(shot.Pixel(30, 2), OrvaInstaller::White);
  EXPECT_EQ(shot.Pixel(5, 8), OrvaInstaller::AccentColour);
  EXPECT_EQ(shot.Pixel(25, 8), OrvaInstaller::White);
  EXPECT_EQ(shot.Pixel(5, 20), OrvaInstaller::White);
  bar->Hide();  // the hide repaints the whole window
  Pump();
  shot = Platform::CaptureWindow(hosted.root.GetHostWindow());
  EXPECT_EQ(shot.Pixel(5, 8), OrvaInstaller::White);
}

class DialogRoot : public HostRoot {
 public:
  DialogRoot() : HostRoot(nullptr, OrvaInstaller::White) {}
  bool OnCommand(std::uint32_t id, bool) override {
    commands.push_back(id);
    if (id == 8) Platform::EndDialog(GetHostWindow(), id);
    return true;
  }
  std::vector<std::uint32_t> commands;
};

TEST(HostRootTest, AModalDialogTakesEnterAndAnInjectedClick) {
  std::promise<Platform::HWND> ready;
  std::vector<std::uint32_t> commands;
  std::intptr_t result = 0;
  // The first root of the process records the UI thread: let it be the test's
  // thread, as in the program, so trees that later tests make here stay theirs.
  Object uiThreadRoot(nullptr);
  std::thread ui([&] {
    DialogRoot root;
    root.Show();
    Object* byDefault = Bar(&root, 40, 20, OrvaInstaller::AccentColour);
    byDefault->SetId(7);
    byDefault->SetClickMode(kDefaultObjectClickMode | 2);
    Object* other = Bar(&root, 40, 20, OrvaInstaller::ButtonColour);
    other->SetId(8);
    other->SetClickMode(2);
    root.Place(0, 0, 100, 60);
    Platform::SetFocus(root.GetHostWindow());
    // Shown before the input comes: the loop's own show could come too late.
    Platform::ShowWindow(root.GetHostWindow(), SW_SHOW);
    ready.set_value(root.GetHostWindow());
    result = Platform::RunModalLoop(root.GetHostWindow());
    commands = root.commands;
  });
  Platform::HWND dialog = ready.get_future().get();
  ASSERT_TRUE(Platform::InjectKeyPress(dialog, VK_RETURN));
  ASSERT_TRUE(Platform::InjectMouse(dialog, WM_LBUTTONDOWN, 10, 30));
  ASSERT_TRUE(Platform::InjectMouse(dialog, WM_LBUTTONUP, 90, 55));  // released outside: still a click
  ui.join();
  EXPECT_EQ(result, 8);
  EXPECT_EQ(commands, (std::vector<std::uint32_t>{7, 8}));
}

// The sample window: a title, an accent bar and a wrapped message at the
// design sizes of the DPI, saved where people can look at it.
Platform::Image SampleWindow(std::int32_t dpi, const std::string& name) {
  Platform::SetScreenDpiForTesting({dpi, dpi});
  auto metrics = Platform::MakePangoTextMetrics(dpi);
  SetTextMetricsForTesting(metrics.get());
  OrvaInstaller::DesignSizes sizes = OrvaInstaller::MakeDesignSizes({dpi, dpi});
  Platform::Image shot;
  {
    Hosted hosted(sizes.DialogMinWidth, sizes.DialogTitleHeight + 120 * dpi / 96);
    hosted.root.SetPadding(sizes.DialogPadding, sizes.DialogPadding, 0, sizes.Spacing);
    auto* title = new Label(&hosted.root, L"Backup agent setup");
    title->SetFontFamily(L"Segoe UI Light");
    title->SetFontSize(19);
    title->SetTextColour(OrvaInstaller::TextColour);
    title->SetFixedHeight(sizes.DialogTitleHeight);
    Bar(&hosted.root, sizes.DialogMinWidth - 2 * sizes.DialogPadding, sizes.SeparatorThickness, OrvaInstaller::AccentColour);
    auto* text = new Label(&hosted.root, L"The installer checks the machine, then installs the selected components.");
    text->SetFontSize(10);
    text->SetTextColour(OrvaInstaller::SecondaryTextColour);
    hosted.root.Relayout();
    Pump();
    EXPECT_TRUE(TestSupport::KeepUiSample(
        name, [&](const std::string& path) { return Platform::SaveWindowPng(hosted.root.GetHostWindow(), path); }));
    shot = Platform::CaptureWindow(hosted.root.GetHostWindow());
  }
  SetTextMetricsForTesting(nullptr);
  Platform::SetScreenDpiForTesting({96, 96});
  return shot;
}

TEST(HostRootTest, TheSampleWindowIsSavedAt96And144Dpi) {
  Platform::Image at96 = SampleWindow(96, "sample-window-96.png");
  Platform::Image at144 = SampleWindow(144, "sample-window-144.png");
  EXPECT_EQ(at96.Width(), 384);
  EXPECT_EQ(at144.Width(), 576);
  EXPECT_EQ(at144.Height(), 84 + 180);
  // The accent bar sits under the title band at each DPI (inside its faint
  // outline).
  EXPECT_EQ(at96.Pixel(100, 57), OrvaInstaller::AccentColour);
  EXPECT_EQ(at144.Pixel(150, 85), OrvaInstaller::AccentColour);
  EXPECT_EQ(at144.Pixel(10, 85), OrvaInstaller::White);  // the padding stays clear
  // Text was drawn in the title band.
  bool ink = false;
  for (int y = 0; y < 84 && !ink; ++y)
    for (int x = 36; x < 540 && !ink; ++x) ink = at144.Pixel(x, y) != OrvaInstaller::White;
  EXPECT_TRUE(ink);
}

}  // namespace
