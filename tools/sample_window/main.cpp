// The sample window: one page of the widget gallery in a window, saved as PNG
// by the headless back end and, with --x11, shown on the X display until the
// window is closed.
//
//   orva-sample-window --png PATH [--page NAME] [--dpi N]
//   orva-sample-window --png PATH [--page NAME] --x11 [--id-file PATH] [--result-file PATH]
//   orva-sample-window --list-pages
//
// With --x11 the DPI is the server's; --id-file receives the X window's id
// once the window is on the screen; --result-file receives the command a
// window page (a dialog, the frame) ended with. The default page is "sample".

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gallery.h"
#include "gallery_host.h"
#include "gallery_windows.h"
#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/x11/presenter.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/image_cache.h"

namespace {

using namespace WTLWidgets;
using namespace Platform::Win32;

struct Options {
  std::string png;
  std::string idFile;
  std::string resultFile;
  std::string page = "sample";
  std::int32_t dpi = 96;
  bool x11 = false;
  bool listPages = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    bool hasValue = i + 1 < argc;
    if (argument == "--png" && hasValue) {
      options.png = argv[++i];
    } else if (argument == "--id-file" && hasValue) {
      options.idFile = argv[++i];
    } else if (argument == "--result-file" && hasValue) {
      options.resultFile = argv[++i];
    } else if (argument == "--page" && hasValue) {
      options.page = argv[++i];
    } else if (argument == "--dpi" && hasValue) {
      options.dpi = std::atoi(argv[++i]);
    } else if (argument == "--x11") {
      options.x11 = true;
    } else if (argument == "--list-pages") {
      options.listPages = true;
    } else {
      return false;
    }
  }
  return options.listPages || (!options.png.empty() && options.dpi >= 48 && options.dpi <= 480);
}

const SampleWindow::GalleryWindowPage* FindWindowPage(const std::string& name) {
  for (const SampleWindow::GalleryWindowPage& page : SampleWindow::GalleryWindowPages()) {
    if (page.name == name) return &page;
  }
  return nullptr;
}

// Saves the window and, on a display, runs it until it ends.
int ShowWindowPage(const SampleWindow::GalleryWindowPage& page, const Options& options,
                   Platform::X11::Presenter* presenter);

const SampleWindow::GalleryPage* FindPage(const std::string& name) {
  for (const SampleWindow::GalleryPage& page : SampleWindow::GalleryPages()) {
    if (page.name == name) return &page;
  }
  return nullptr;
}

// Whole or not at all: the test reading it waits for the file to appear.
void WriteWholeFile(const std::string& path, const std::string& line) {
  std::string partial = path + ".part";
  std::ofstream(partial) << line << "\n";
  std::filesystem::rename(partial, path);
}

// Handles what the window has asked for so far. Timer ticks are dropped: an
// animation whose frame takes longer than its interval (a slow sanitizer
// build) would keep the loop busy forever, and the picture would depend on
// how many ticks came in time.
void Pump() {
  Platform::MSG message;
  while (Platform::PeekMessageW(&message, PM_REMOVE)) {
    if (message.message != Platform::Win32::WM_TIMER) Platform::DispatchMessageW(message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s --png PATH [--page NAME] [--dpi N | --x11 [--id-file PATH] [--result-file PATH]]"
                 " | --list-pages\n",
                 argv[0]);
    return 2;
  }
  if (options.listPages) {
    for (const SampleWindow::GalleryPage& page : SampleWindow::GalleryPages()) std::printf("%s\n", page.name.c_str());
    for (const SampleWindow::GalleryWindowPage& page : SampleWindow::GalleryWindowPages()) {
      std::printf("%s\n", page.name.c_str());
    }
    return 0;
  }
  const SampleWindow::GalleryPage* page = FindPage(options.page);
  const SampleWindow::GalleryWindowPage* windowPage = FindWindowPage(options.page);
  if (!page && !windowPage) {
    std::fprintf(stderr, "no page %s (--list-pages lists them)\n", options.page.c_str());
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
  if (windowPage) {
    int result = ShowWindowPage(*windowPage, options, presenter.get());
    ReleaseImageCache();
    return result;
  }
  OrvaInstaller::DesignSizes sizes = OrvaInstaller::MakeDesignSizes(WTLWidgets::GetScreenDpi());
  int result = 0;
  {
    SampleWindow::GalleryHost root(OrvaInstaller::White);
    std::int32_t width = ScaleX(WTLWidgets::GetScreenDpi(), page->designWidth);
    std::int32_t offset = ScaleX(WTLWidgets::GetScreenDpi(), 40);
    // The page's widgets are made with their host window and width in place,
    // as the wizard makes them.
    root.Show();
    root.Place(offset, offset, width, 1);
    root.SetPadding(sizes.DialogPadding, sizes.DialogPadding, sizes.DialogPadding, sizes.DialogPadding);
    page->add(&root, sizes);
    root.InvalidateLayout();
    root.Place(offset, offset, width, root.GetLayoutHeight(width));
    Platform::HWND window = root.GetHostWindow();
    Platform::SetWindowTextW(window, L"Sample window");
    // The redraws the page asked for while it was built, handled while the
    // window is hidden: a shown window repaints (and presents) each.
    Pump();
    Platform::ShowWindow(window, SW_SHOW);
    Pump();
    if (!Platform::SaveWindowPng(window, options.png)) {
      std::fprintf(stderr, "cannot write %s\n", options.png.c_str());
      result = 4;
    } else if (presenter) {
      presenter->Sync();
      if (!options.idFile.empty()) WriteWholeFile(options.idFile, std::to_string(presenter->XWindowOf(window)));
      // Shown until the window is closed.
      Platform::MSG message;
      while (Platform::IsWindow(window) && Platform::GetMessageW(&message)) {
        if (!Platform::IsDialogMessageW(window, message)) Platform::DispatchMessageW(message);
      }
    }
  }
  ReleaseImageCache();
  return result;
}

namespace {

int ShowWindowPage(const SampleWindow::GalleryWindowPage& page, const Options& options,
                   Platform::X11::Presenter* presenter) {
  std::unique_ptr<SampleWindow::GalleryWindow> made = page.make();
  Platform::HWND window = made->Create();
  Pump();
  Platform::ShowWindow(window, SW_SHOW);
  Pump();
  if (!Platform::SaveWindowPng(window, options.png)) {
    std::fprintf(stderr, "cannot write %s\n", options.png.c_str());
    return 4;
  }
  if (!presenter) return 0;
  presenter->Sync();
  if (!options.idFile.empty()) WriteWholeFile(options.idFile, std::to_string(presenter->XWindowOf(window)));
  const std::intptr_t command = made->Run();
  if (!options.resultFile.empty()) WriteWholeFile(options.resultFile, std::to_string(command));
  return 0;
}

}  // namespace
