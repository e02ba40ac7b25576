// A 768 x 512 window of 200 widget objects composed and painted by the
// window system (WM_PAINT into the headless surface), against a peer that
// draws the same frame with cairo and pango directly, the efficient way: its
// layouts and image surface made once, each frame only filled, stroked and
// shown. The two sides run in interleaved pairs.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "paired_runs.h"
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
    image->SetImage(kImageBackground, &picture);  // stretched to the object
    image->Show();
    auto* label = new Label(packer, L"Row " + std::to_wstring(row) + L" item " + std::to_wstring(i));
    label->SetFontSize(9);
    label->SetWidth(180);
    label->SetFixedWidth(180);
    label->SetTextColour(OrvaInstaller::TextColour);
  }
  packer->Show();
}

// The shown window of the benchmark's tree.
class WidgetFrame {
 public:
  WidgetFrame() : picture_(16, 16), root_(nullptr, OrvaInstaller::White) {
    std::fill(picture_.Data(), picture_.Data() + 16 * 16, 0xFF00204Du);
    for (int row = 0; row < kRows; ++row) AddRow(&root_, row, picture_);
    root_.Show();
    root_.Place(0, 0, kWidth, kHeight);
    window_ = root_.GetHostWindow();
    Platform::ShowWindow(window_, Platform::Win32::SW_SHOW);
  }
  void Paint() {
    Platform::InvalidateRect(window_, nullptr);
    Platform::UpdateWindow(window_);
  }
  HostRoot& Root() { return root_; }

 private:
  Platform::Image picture_;
  HostRoot root_;
  Platform::HWND window_ = nullptr;
};

void SetSourceArgb(cairo_t* cr, std::uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0);
}

// The same frame drawn by hand: geometry, colours and texts read once from
// the laid-out tree; the family is the one the window system maps "Segoe UI"
// to.
class PeerFrame {
 public:
  explicit PeerFrame(HostRoot& tree) {
    target_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cr_ = cairo_create(target_);
    picture_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* fill = cairo_create(picture_);
    SetSourceArgb(fill, 0xFF00204Du);
    cairo_paint(fill);
    cairo_destroy(fill);
    // The window system's text settings, so both sides rasterise alike.
    context_ = pango_cairo_create_context(cr_);
    pango_cairo_context_set_resolution(context_, 96);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    for (Object* packer : tree.GetChildren())
      for (Object* object : packer->GetChildren()) Add(*object);
  }
  ~PeerFrame() {
    for (const Item& item : items_)
      if (item.layout) g_object_unref(item.layout);
    g_object_unref(context_);
    cairo_surface_destroy(picture_);
    cairo_destroy(cr_);
    cairo_surface_destroy(target_);
  }

  void Paint() {
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
    for (const Item& item : items_) {
      if (item.layout) {
        SetSourceArgb(cr_, item.colour);
        cairo_move_to(cr_, item.x, item.y);
        pango_cairo_show_layout(cr_, item.layout);
      } else if (item.image) {
        cairo_save(cr_);
        cairo_rectangle(cr_, item.x, item.y, item.width, item.height);
        cairo_clip(cr_);
        cairo_translate(cr_, item.x, item.y);
        cairo_scale(cr_, item.width / 16.0, item.height / 16.0);
        cairo_set_source_surface(cr_, picture_, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
        cairo_paint(cr_);
        cairo_restore(cr_);
      } else {
        SetSourceArgb(cr_, item.colour);
        cairo_rectangle(cr_, item.x, item.y, item.width, item.height);
        cairo_fill(cr_);
      }
    }
    cairo_surface_flush(target_);
  }

 private:
  struct Item {
    double x = 0, y = 0, width = 0, height = 0;
    std::uint32_t colour = 0;
    bool image = false;
    PangoLayout* layout = nullptr;
  };

  void Add(Object& object) {
    Item item{static_cast<double>(object.GetX()), static_cast<double>(object.GetY()),
              static_cast<double>(object.GetCurrentWidth()), static_cast<double>(object.GetContentHeight())};
    if (object.GetStateImage(kImageBackground) != nullptr) {
      item.image = true;
    } else if (!object.GetText().empty()) {
      item.layout = pango_layout_new(context_);
      PangoFontDescription* font = pango_font_description_new();
      pango_font_description_set_family(font, "Open Sans");
      pango_font_description_set_size(font, static_cast<gint>(object.GetFont().sizePoints * PANGO_SCALE));
      pango_layout_set_font_description(item.layout, font);
      pango_font_description_free(font);
      const std::string text = Common::WideToUtf8String(object.GetText());
      pango_layout_set_text(item.layout, text.data(), static_cast<int>(text.size()));
      pango_layout_set_width(item.layout, static_cast<int>(item.width * PANGO_SCALE));
      PangoRectangle logical{};
      pango_layout_get_pixel_extents(item.layout, nullptr, &logical);
      item.x = std::round(item.x + object.GetPaddingLeft());
      item.y = std::round(item.y + object.GetPaddingTop() + (item.height - logical.height) / 2);
      item.colour = object.GetTextColourForState();
    } else {
      item.colour = object.GetBackgroundColour();
    }
    items_.push_back(item);
  }

  cairo_surface_t* target_ = nullptr;
  cairo_surface_t* picture_ = nullptr;
  cairo_t* cr_ = nullptr;
  PangoContext* context_ = nullptr;
  std::vector<Item> items_;
};

void BM_ComposeAndPaintTreeOf200Objects(benchmark::State& state) {
  WidgetFrame frame;
  for (auto _ : state) frame.Paint();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposeAndPaintTreeOf200Objects)->Unit(benchmark::kMillisecond);

// ratio = our frame / the peer's frame, median of interleaved pairs.
void BM_FrameOf200ObjectsAgainstCairoPangoPeer(benchmark::State& state) {
  WidgetFrame frame;
  PeerFrame peer(frame.Root());
  frame.Paint();  // the first frame lays the texts out, as the peer's set-up does
  BenchPairs::RunInterleavedPairs(state, 1, [&] { frame.Paint(); }, [&] { peer.Paint(); });
}
BENCHMARK(BM_FrameOf200ObjectsAgainstCairoPangoPeer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
