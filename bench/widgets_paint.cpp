// Frames per second of a 768 x 512 window of 200 widget objects composed and
// painted by the window system (WM_PAINT into the headless surface), against a
// plain cairo fill of a surface of the same size.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

#include "platform/window/image.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/host_root.h"
#include "ui/widgets/label.h"

namespace {

using namespace WTLWidgets;

constexpr std::int32_t kWidth = 768;
constexpr std::int32_t kHeight = 512;
constexpr int kRows = 20;  // each a packer of nine: 20 x (1 + 9) = 200 objects

void AddRow(Object* parent, int row, const Platform::Image& picture) {
  auto* packer = new ObjectHorizontalPacker(parent);
  for (int i = 0; i < 3; ++i) {
    auto* bar = new Object(packer);
    bar->SetWidth(24);
    bar->SetFixedWidth(24);
    bar->SetBackgroundColour(i % 2 ? OrvaInstaller::AccentColour : OrvaInstaller::SeparatorColour);
    bar->Show();
    auto* image = new Object(packer);
    image->SetWidth(24);
    image->SetFixedWidth(24);
    image->SetImage(7, &picture);  // stretched to the object
    image->Show();
    auto* label = new Label(packer, L"Row " + std::to_wstring(row) + L" item " + std::to_wstring(i));
    label->SetFontSize(9);
    label->SetWidth(180);
    label->SetFixedWidth(180);
    label->SetTextColour(OrvaInstaller::TextColour);
  }
  packer->Show();
}

void BM_ComposeAndPaintTreeOf200Objects(benchmark::State& state) {
  Platform::Image picture(16, 16);
  std::fill(picture.Data(), picture.Data() + 16 * 16, 0xFF00204Du);
  HostRoot root(nullptr, OrvaInstaller::White);
  for (int row = 0; row < kRows; ++row) AddRow(&root, row, picture);
  root.Show();
  root.Place(0, 0, kWidth, kHeight);
  Platform::HWND window = root.GetHostWindow();
  Platform::ShowWindow(window, Platform::Win32::SW_SHOW);
  for (auto _ : state) {
    Platform::InvalidateRect(window, nullptr);
    Platform::UpdateWindow(window);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposeAndPaintTreeOf200Objects)->Unit(benchmark::kMillisecond);

void BM_PlainCairoFillOfTheSameSurface(benchmark::State& state) {
  Platform::Image surface(kWidth, kHeight);
  cairo_surface_t* target = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(surface.Data()), CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
  cairo_t* cr = cairo_create(target);
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(surface.Data());
  }
  cairo_destroy(cr);
  cairo_surface_destroy(target);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainCairoFillOfTheSameSurface)->Unit(benchmark::kMillisecond);

}  // namespace
