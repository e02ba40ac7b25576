// Frames per second of a 768 x 512 page of 60 labelled widgets (check boxes,
// radio buttons, colour buttons, link texts), laid out again and painted by
// the window system each frame; and of a rich edit of the same size holding
// 200 lines of builder RTF, wrapped again (its width changes by a pixel) and
// painted each frame. Their peer is the plain cairo fill of a surface of the
// same size (widgets_paint.cpp).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/edit/rich_edit_widget.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/host_root.h"
#include "ui/widgets/rtf/rtf_string.h"

namespace {

using namespace WTLWidgets;
namespace Factory = OrvaInstaller::WidgetFactory;

constexpr std::int32_t kPageWidth = 768;
constexpr std::int32_t kPageHeight = 512;
constexpr int kPageRows = 15;  // four labelled widgets a row: 60
constexpr int kRichEditLines = 200;

void PumpPageMessages() {
  Platform::MSG message;
  while (Platform::PeekMessageW(&message, Platform::Win32::PM_REMOVE)) Platform::DispatchMessageW(message);
}

void AddLabelledRow(Object* parent, int row, const std::shared_ptr<RadioButtonGroup>& group) {
  auto* packer = new ObjectHorizontalPacker(parent);
  packer->Show();
  std::wstring n = std::to_wstring(row);
  auto* box = new ObjectVerticalPacker(packer);
  box->SetWidth(180);
  box->SetFixedWidth(180);
  box->Show();
  Factory::CreateLabelledCheckBox(box, L"Component " + n, 0);
  auto* radio = new ObjectVerticalPacker(packer);
  radio->SetWidth(180);
  radio->SetFixedWidth(180);
  radio->Show();
  Factory::CreateLabelledRadioButton(radio, 0, L"Option " + n, L"", group);
  Factory::CreateButton(packer, L"Change " + n, 0, 120, 180, 24, 9, L"Segoe UI");
  ObjectCStaticEx* text = Factory::CreateStaticText(packer, 240, 0);
  text->SetText(L"See <url='https://example.com'>the help</url> " + n);
  text->Show();
}

void BM_LayOutAndPaintPageOf60LabelledWidgets(benchmark::State& state) {
  HostRoot root(nullptr, OrvaInstaller::White);
  root.Show();
  root.Place(0, 0, kPageWidth, kPageHeight);
  auto group = std::make_shared<RadioButtonGroup>();
  for (int row = 0; row < kPageRows; ++row) AddLabelledRow(&root, row, group);
  Platform::HWND window = root.GetHostWindow();
  Platform::ShowWindow(window, Platform::Win32::SW_SHOW);
  PumpPageMessages();
  for (auto _ : state) {
    root.InvalidateLayout();
    root.Arrange();
    Platform::InvalidateRect(window, nullptr);
    Platform::UpdateWindow(window);
    PumpPageMessages();  // the link texts paint over the page
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayOutAndPaintPageOf60LabelledWidgets)->Unit(benchmark::kMillisecond);

// Help-page text as the builder writes it: a centred heading, then lines of
// plain, bold, italic and red runs, every tenth with a web link.
std::wstring HelpLikeRtf() {
  using OrvaInstaller::RtfString;
  RtfString rtf("en");
  rtf.Append(L"Command-line options", {28, 1, 0, 0, 1});
  rtf.EndParagraph();
  rtf.ResetParagraph();
  for (int line = 0; line < kRichEditLines; ++line) {
    std::wstring n = std::to_wstring(line);
    rtf.Append(L"--option-" + n + L"=VALUE", {20, 0, 0, 0, 1});
    rtf.Append(L"  sets the value number " + n + L" of the installation; ", {20, 0, 0, 0, 0});
    rtf.Append(line % 3 == 0 ? L"required. " : L"optional. ", {20, 0, 0, line % 3 == 0 ? 0xFF0000u : 0u, 2});
    if (line % 10 == 0) rtf.Append(L"See https://example.com/help/" + n, {20, 0, 0, 0, 0});
    rtf.EndParagraph();
  }
  return rtf.ToWString();
}

void BM_LayOutAndPaintRichEditOf200Lines(benchmark::State& state) {
  HostRoot root(nullptr, OrvaInstaller::White);
  root.Show();
  root.Place(0, 0, kPageWidth, kPageHeight);
  auto* rich = new RichEditWidget(&root, 0, kPageWidth, kPageHeight);
  rich->SetRichText(HelpLikeRtf());
  rich->Show();
  root.Relayout();
  Platform::HWND window = root.GetHostWindow();
  Platform::ShowWindow(window, Platform::Win32::SW_SHOW);
  PumpPageMessages();
  RichEditWidgetScroll* overlay = rich->GetOverlay();
  if (overlay->GetContentExtent() <= kPageHeight) {
    state.SkipWithError("the rich edit's text is not taller than the page");
    return;
  }
  overlay->SetScrollPos(overlay->GetContentExtent() / 2);
  std::int32_t width = kPageWidth;
  for (auto _ : state) {
    // A new width makes the control wrap all 200 lines again.
    width = width == kPageWidth ? kPageWidth - 1 : kPageWidth;
    rich->SetWidth(width);
    rich->Arrange();
    Platform::InvalidateRect(window, nullptr);
    Platform::UpdateWindow(window);
    PumpPageMessages();  // the control paints over the page
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LayOutAndPaintRichEditOf200Lines)->Unit(benchmark::kMillisecond);

}  // namespace
