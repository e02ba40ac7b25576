// The sample window: labels, images and packers of the widget library in one
// window, saved as PNG by the headless back end and, with --x11, shown on the
// X display until the window is closed.
//
//   orva-sample-window --png PATH [--dpi N]
//   orva-sample-window --png PATH --x11 [--id-file PATH]
//
// With --x11 the DPI is the server's; --id-file receives the X window's id
// once the window is on the screen.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
#include "ui/widgets/resource_image_holder.h"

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

// The placeholder images of the sample: plain squares with a darker rim, made
// here because the project carries no artwork.
const std::map<std::uint32_t, std::pair<std::int32_t, std::uint32_t>> kImages = {
    {1, {32, OrvaInstaller::TitleAreaColour}},
    {2, {16, OrvaInstaller::AccentColour}},
    {3, {16, OrvaInstaller::WarningColour}},
};

bool MakeImageResources(const std::filesystem::path& folder, std::map<std::uint32_t, std::string>& pngs) {
  for (const auto& [id, look] : kImages) {
    auto [size, colour] = look;
    Platform::Image image(size, size);
    for (std::int32_t y = 0; y < size; ++y) {
      for (std::int32_t x = 0; x < size; ++x) {
        bool rim = x == 0 || y == 0 || x == size - 1 || y == size - 1;
        image.Data()[y * size + x] = rim ? (colour & 0xFF7F7F7F) : colour;
      }
    }
    std::filesystem::path file = folder / (std::to_string(id) + ".png");
    if (!Platform::SavePng(image, file.string())) return false;
    std::ifstream in(file, std::ios::binary);
    pngs[id].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  WTLUtils::SetResourceReader([pngs](std::wstring_view type, std::uint32_t id, std::string& bytes) {
    auto found = pngs.find(id);
    if (type != L"PNG_IMAGE" || found == pngs.end()) return false;
    bytes = found->second;
    return true;
  });
  return true;
}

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
  Icon(heading, 1);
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
  StatusRow(&root, 2, L"Enough free space", sizes);
  StatusRow(&root, 3, L"A restart may be needed", sizes);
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
  std::string folder = (std::filesystem::temp_directory_path() / "orva-sample-window-XXXXXX").string();
  if (!mkdtemp(folder.data())) return 4;
  std::map<std::uint32_t, std::string> pngs;
  bool imagesMade = MakeImageResources(folder, pngs);
  std::filesystem::remove_all(folder);
  if (!imagesMade) return 4;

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
