// The sample window: labels, images and packers of the widget library in one
// window, saved as PNG by the headless back end and, with --x11, shown on the
// X display until the window is closed.
//
//   orva-sample-window --png PATH [--dpi N]
//   orva-sample-window --png PATH --x11 [--id-file PATH]
//
// With --x11 the DPI is the server's; --id-file receives the X window's id
// once the window is on the screen.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/x11/presenter.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/host_root.h"
#include "ui/widgets/image_cache.h"
#include "ui/widgets/label.h"

namespace {

using namespace WTLWidgets;
using namespace Platform::Win32;

struct Options {
  std::string png;
  std::string idFile;
  std::int32_t dpi = 96;
  bool x11 = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    bool hasValue = i + 1 < argc;
    if (argument == "--png" && hasValue) {
      options.png = argv[++i];
    } else if (argument == "--id-file" && hasValue) {
      options.idFile = argv[++i];
    } else if (argument == "--dpi" && hasValue) {
      options.dpi = std::atoi(argv[++i]);
    } else if (argument == "--x11") {
      options.x11 = true;
    } else {
      return false;
    }
  }
  return !options.png.empty() && options.dpi >= 48 && options.dpi <= 480;
}

// The program's own images (placeholders drawn at build time).
constexpr std::uint32_t kHeadingImage = 1929;  // 32 x 32
constexpr std::uint32_t kValidImage = 2025;    // 16 x 16
constexpr std::uint32_t kWarningImage = 1948;  // 16 x 16

Label* Text(Object* parent, const std::wstring& text, float points, std::uint32_t colour) {
  auto* label = new Label(parent, text);
  label->SetFontSize(points);
  label->SetTextColour(colour);
  return label;
}

Object* Bar(Object* parent, std::int32_t height, std::uint32_t colour) {
  auto* bar = new Object(parent);
  bar->SetFixedHeight(height);
  bar->SetBackgroundColour(colour);
  bar->SetLayoutFlags(kStretchHorizontal);
  bar->Show();
  return bar;
}

// An image at its scaled size: alone in a column, so the row's height does
// not stretch it.
void Icon(Object* row, std::uint32_t imageId) {
  auto* column = new ObjectVerticalPacker(row);
  CreateIconObject(column, imageId);
  column->Show();
}

// A status line: a small image, a gap and its text.
void StatusRow(Object* parent, std::uint32_t imageId, const std::wstring& text,
               const OrvaInstaller::DesignSizes& sizes) {
  auto* row = new ObjectHorizontalPacker(parent);
  Icon(row, imageId);
  row->AddSpacer(sizes.SmallSpacing, 0, 0);
  Text(row, text, 9, OrvaInstaller::TextColour);
  row->Show();
}

void Build(HostRoot& root, const OrvaInstaller::DesignSizes& sizes) {
  root.SetPadding(sizes.DialogPadding, sizes.DialogPadding, sizes.DialogPadding, sizes.DialogPadding);
  auto* heading = new ObjectHorizontalPacker(&root);
  Icon(heading, kHeadingImage);
  heading->AddSpacer(sizes.Spacing, 0, 0);
  auto* titles = new ObjectVerticalPacker(heading);
  Label* title = Text(titles, L"Backup agent setup", 16, OrvaInstaller::TextColour);
  title->SetFontFamily(L"Segoe UI Light");
  Text(titles, L"Version 1.0 for this computer", 9, OrvaInstaller::SecondaryTextColour);
  titles->Show();
  heading->Show();
  root.AddSpacer(0, sizes.Spacing, 0);
  Bar(&root, sizes.SeparatorThickness, OrvaInstaller::AccentColour);
  root.AddSpacer(0, sizes.Spacing, 0);
  Text(&root, L"The installer checks this computer, then installs the components you select.", 10,
       OrvaInstaller::TextColour);
  root.AddSpacer(0, sizes.SmallSpacing, 0);
  StatusRow(&root, kValidImage, L"Enough free space", sizes);
  StatusRow(&root, kWarningImage, L"A restart may be needed", sizes);
}

void Pump() {
  Platform::MSG message;
  while (Platform::PeekMessageW(&message, PM_REMOVE)) Platform::DispatchMessageW(message);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s --png PATH [--dpi N | --x11 [--id-file PATH]]\n", argv[0]);
    return 2;
  }
  std::unique_ptr<Platform::X11::Presenter> presenter;
  if (options.x11) {
    std::string error;
    presenter = Platform::X11::StartPresenter("", error);
    if (!presenter) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 3;
    }
  } else {
    Platform::SetScreenDpi({options.dpi, options.dpi});
  }
  OrvaInstaller::DesignSizes sizes = OrvaInstaller::MakeDesignSizes(WTLWidgets::GetScreenDpi());
  int result = 0;
  {
    HostRoot root(nullptr, OrvaInstaller::White);
    Build(root, sizes);
    root.Show();
    std::int32_t width = sizes.DialogMinWidth;
    std::int32_t offset = ScaleX(WTLWidgets::GetScreenDpi(), 40);
    root.Place(offset, offset, width, root.GetLayoutHeight(width));
    Platform::HWND window = root.GetHostWindow();
    Platform::SetWindowTextW(window, L"Sample window");
    Platform::ShowWindow(window, SW_SHOW);
    Pump();
    if (!Platform::SaveWindowPng(window, options.png)) {
      std::fprintf(stderr, "cannot write %s\n", options.png.c_str());
      result = 4;
    } else if (presenter) {
      presenter->Sync();
      if (!options.idFile.empty()) {
        // Whole or not at all: the reader waits for the file to appear.
        std::string partial = options.idFile + ".part";
        std::ofstream(partial) << presenter->XWindowOf(window) << "\n";
        std::filesystem::rename(partial, options.idFile);
      }
      // Shown until the window is closed.
      Platform::MSG message;
      while (Platform::IsWindow(window) && Platform::GetMessageW(&message)) Platform::DispatchMessageW(message);
    }
  }
  ReleaseImageCache();
  return result;
}
